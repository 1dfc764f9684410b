// Downloading an installer of 20 MB and of 200 MB from the local HTTPS test server: the whole update check
// (version query, question, link, download into a file with the progress window updating, completion note)
// against curl -o from the same server in the same run. Reported: throughput (bytes_per_second) and how far
// the program's resident memory rose above its level before the download (rss_growth_MB), which must not grow
// with the file's size.
//
// The server runs in a child process (this program with --serve), so that its copy of the body does not count
// as the program's memory. Build without sanitizers for real figures (see the README).
#include "app/Main.h"
#include "app/Seams.h"
#include "network/Network.h"
#include "support/TestHttpsServer.h"
#include "updates/cVersionChecker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
const QString kInstallerPath = QStringLiteral("/files/Setup.exe");

QTemporaryDir* g_folder = nullptr;

// The resident memory of this process in MB.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A server child serving an installer of the given size.
class ServerChild {
public:
    explicit ServerChild(qint64 megabytes)
    {
        m_ca = g_folder->filePath(QStringLiteral("ca-%1.pem").arg(megabytes));
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--serve"), QString::number(megabytes), m_ca});
        while (m_process.waitForReadyRead(60000)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("READY ")) {
                base = QUrl(QString::fromUtf8(line.mid(6)));
                break;
            }
        }
    }
    ~ServerChild()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return base.isValid(); }
    QString caFile() const { return m_ca; }
    QUrl base;

private:
    QProcess m_process;
    QString m_ca;
};

// The server for the benchmark's size; none (and the benchmark skipped) when it did not start.
std::unique_ptr<ServerChild> startServer(benchmark::State& state)
{
    auto server = std::make_unique<ServerChild>(state.range(0));
    if (server->ready())
        return server;
    state.SkipWithError("the test server did not start");
    return nullptr;
}

void BM_CurlDownload(benchmark::State& state)
{
    const qint64 size = state.range(0) * kMegabyte;
    const std::unique_ptr<ServerChild> server = startServer(state);
    if (!server)
        return;
    const QString file = g_folder->filePath(QStringLiteral("curl-Setup.exe"));
    const QString url = server->base.toString() + kInstallerPath;
    for (auto _ : state) {
        const int code = QProcess::execute(QStringLiteral("curl"),
                                           {QStringLiteral("-s"), QStringLiteral("-o"), file,
                                            QStringLiteral("--cacert"), server->caFile(), url});
        if (code != 0 || QFileInfo(file).size() != size)
            state.SkipWithError("curl did not download the whole file");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_UpdateDownload(benchmark::State& state)
{
    const qint64 size = state.range(0) * kMegabyte;
    const std::unique_ptr<ServerChild> server = startServer(state);
    if (!server)
        return;
    QFile ca(server->caFile());
    if (!ca.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no test CA");
        return;
    }
    network::config().serverBase = server->base;
    network::config().extraCaCertificates = QSslCertificate::fromData(ca.readAll());
    const QString file = g_folder->filePath(QStringLiteral("Setup.exe"));
    seams::current().messageBox = [](const seams::MessageRequest&) { return 1; }; // Download, then OK
    seams::current().fileDialog = [&](const seams::FileDialogRequest&) { return file; };
    seams::current().quit = [] {};

    double growth = 0;
    for (auto _ : state) {
        QFile::remove(file);
        const double before = residentMegabytes();
        double peak = before;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = qMax(peak, residentMegabytes()); });
        sampler.start(20);
        QEventLoop loop;
        auto* checker = new cVersionChecker();
        QObject::connect(checker, &QObject::destroyed, &loop, &QEventLoop::quit);
        checker->Check(QStringLiteral("2"), QStringLiteral("Vimbrel"), true);
        loop.exec();
        growth = qMax(growth, peak - before);
        if (QFileInfo(file).size() != size)
            state.SkipWithError("the program did not download the whole file");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["rss_growth_MB"] = growth;
    seams::reset();
}

BENCHMARK(BM_CurlDownload)->Arg(20)->Arg(200)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateDownload)->Arg(20)->Arg(200)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The server child: serves the version "3", the link to the installer and the installer of the given size.
int serve(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const qint64 size = QByteArray(argv[2]).toLongLong() * kMegabyte;
    QFile ca(QString::fromLocal8Bit(argv[3]));
    const QList<QSslCertificate> authorities = testsupport::TestHttpsServer::caCertificates();
    if (authorities.isEmpty() || !ca.open(QIODevice::WriteOnly) || ca.write(authorities.first().toPem()) < 0)
        return 3;
    ca.close();
    testsupport::TestHttpsServer server;
    if (!server.isListening())
        return 4;
    QByteArray installer(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        installer[i] = char((i * 7919) >> 3);
    server.setRoute(QStringLiteral("/pads/getversion.php"), {.body = "3"});
    server.setRoute(QStringLiteral("/pads/download.php"),
                    {.body = (server.baseUrl().toString() + kInstallerPath).toUtf8()});
    server.setRoute(kInstallerPath, {.body = installer});
    std::printf("READY %s\n", server.baseUrl().toString().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--serve")
        return serve(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    std::unique_ptr<Main> application(App_Bootstrap());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
