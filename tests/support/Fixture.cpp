#include "support/Fixture.h"

#include "app/Seams.h"
#include "network/Network.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace testsupport {
namespace {

QString g_prefsFolder;
int g_allowDepth = 0;
CaptureFailures* g_capture = nullptr;
bool g_strayFailure = false;

QString describe(const QWidget* w, const char* what)
{
    const QLatin1String className(w->metaObject()->className());
    QString text =
        QStringLiteral("Unexpected %1: %2 \"%3\"").arg(QLatin1String(what), className, w->windowTitle());
    if (auto* box = qobject_cast<const QMessageBox*>(w))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text;
}

void dismiss(QWidget* w)
{
    QPointer<QWidget> guard(w);
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject(); // also ends a running exec()
    else
        w->close();
    if (guard && guard->isVisible())
        guard->hide();
}

} // namespace

void checkModalWindows()
{
    if (g_allowDepth > 0)
        return;
    // Bounded: a window that refuses to go away is reported once, not forever.
    for (int round = 0; round < 8; ++round) {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* modal = popup ? nullptr : QApplication::activeModalWidget();
        QWidget* w = popup ? popup : modal;
        if (w == nullptr)
            return;
        failTest(describe(w, popup ? "popup" : "modal window"));
        dismiss(w);
        if (QApplication::activePopupWidget() == w || QApplication::activeModalWidget() == w)
            return;
    }
}

void failTest(const QString& message)
{
    if (g_capture != nullptr) {
        g_capture->m_messages.append(message);
    } else if (QTest::currentTestFunction() != nullptr) {
        QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
    } else {
        qCritical("%s", qPrintable(message));
        g_strayFailure = true;
    }
}

void resetFixture()
{
    seams::reset();
    // No test reaches the real server: until a test starts its local server, requests go to a closed port.
    network::resetConfig();
    network::config().serverBase = QUrl(QStringLiteral("https://127.0.0.1:1"));
    seams::current().preferencesBaseFolder = [] { return g_prefsFolder; };
    seams::current().openUrl = [](const QUrl& url) {
        failTest(QStringLiteral("Unexpected launch of %1").arg(url.toString()));
        return false;
    };
    if (!g_prefsFolder.isEmpty()) {
        QDir dir(g_prefsFolder);
        const auto entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    }
}

QString preferencesFolder()
{
    return g_prefsFolder;
}

QString preferencesFile()
{
    return QDir(seams::preferencesBaseFolder()).filePath(QStringLiteral("Dorveth/Vimbrel/Preferences.ini"));
}

Fixture::Fixture() : m_prefs(new QTemporaryDir), m_watchdog(new QTimer)
{
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (!m_prefs->isValid())
        qFatal("Cannot create a temporary preferences folder");
    g_prefsFolder = m_prefs->path();
    resetFixture();
    m_watchdog->setInterval(50);
    QObject::connect(m_watchdog, &QTimer::timeout, [] { checkModalWindows(); });
    m_watchdog->start();
}

Fixture::~Fixture()
{
    delete m_watchdog;
    seams::reset();
    g_prefsFolder.clear();
    delete m_prefs;
}

int Fixture::exitCode(int testResult) const
{
    return testResult != 0 ? testResult : (g_strayFailure ? 1 : 0);
}

AllowModal::AllowModal()
{
    ++g_allowDepth;
}

AllowModal::~AllowModal()
{
    --g_allowDepth;
}

CaptureFailures::CaptureFailures() : m_outer(g_capture)
{
    g_capture = this;
}

CaptureFailures::~CaptureFailures()
{
    g_capture = m_outer;
}

} // namespace testsupport
