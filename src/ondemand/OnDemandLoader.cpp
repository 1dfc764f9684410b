// The executable's side: the functions of the network and printing code that the rest of the program calls,
// each handing over to the module, which is loaded on the first call.
#include "ondemand/OnDemand.h"

#include "output/RepaymentPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef VIMBREL_MODULE_FILE
#error "VIMBREL_MODULE_FILE names the module's file"
#endif

namespace {

// Beside the executable in a build folder; in the library folder once installed.
QString moduleFile()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(QStringLiteral(VIMBREL_MODULE_FILE));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(programFolder.filePath(QStringLiteral(VIMBREL_INSTALLED_MODULE_DIR "/" VIMBREL_MODULE_FILE)));
}

const ondemand::Table& table()
{
    static const ondemand::Table* loaded = [] {
        QLibrary module(moduleFile());
        // Every symbol at once: a module that does not fit this executable fails here, not in mid-operation.
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        using Entry = const ondemand::Table* (*)();
        const auto entry = module.load() ? reinterpret_cast<Entry>(module.resolve(VIMBREL_ONDEMAND_TABLE)) : nullptr;
        if (!entry)
            qFatal("The program's network and printing module is missing or damaged: %s",
                   qPrintable(module.errorString()));
        return entry(); // the module stays loaded for the rest of the run
    }();
    return *loaded;
}

} // namespace

namespace network {

Reply* get(QObject* owner, const QUrl& url, const Options& options)
{
    return table().get(owner, url, options);
}

Reply* post(QObject* owner, const QUrl& url, const QByteArray& contentType, const QByteArray& body,
            const Options& options)
{
    return table().post(owner, url, contentType, body, options);
}

Result waitFor(Reply* reply)
{
    return table().waitFor(reply);
}

Config& config()
{
    return table().config();
}

QUrl serverUrl(const QString& path, const QUrlQuery& query)
{
    return table().serverUrl(path, query);
}

bool isServerUrl(const QUrl& url)
{
    return table().isServerUrl(url);
}

void Reply::abort()
{
    table().abort(this);
}

// The class's virtual table is the executable's (it goes with the meta-object code), so every reply ends here.
// The module's destructor only detaches the reply from its request, and abort() does exactly that where it has
// not been done yet (a reply that is done was detached when it was marked done); the self-deletion abort()
// also asks for is dropped with the object.
Reply::~Reply()
{
    abort();
}

} // namespace network

namespace output {

void printRepaymentList(const RepaymentListContent& list, const QString& amountPattern)
{
    table().printRepaymentList(list, amountPattern);
}

void editStoredPageSetup()
{
    table().editStoredPageSetup();
}

} // namespace output
