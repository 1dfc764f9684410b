// Start-up of the program (application object, menus, preferences, first loan window shown) against a bare Qt
// main window, each a fresh process of this executable, offscreen, measured in one run; prints the ratio.
// Run: build-release/bench/bench_startup
#include "app/Main.h"
#include "app/Startup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

QString g_self;
QTemporaryDir* g_home = nullptr;
double g_seconds[2] = {0, 0};
double g_cpuSeconds[2] = {0, 0}; // user and system time of the children: less disturbed by a busy machine
qint64 g_runs[2] = {0, 0};

// Ends the child as soon as a main window is on screen.
int runUntilAMainWindowShows(QApplication& app)
{
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w) && w->isVisible())
                app.exit(0);
    });
    poll.start();
    return app.exec();
}

int child(int argc, char** argv, bool program)
{
    QApplication app(argc, argv);
    if (!program) {
        QMainWindow window;
        window.resize(640, 480);
        window.show();
        return runUntilAMainWindowShows(app);
    }
    const std::unique_ptr<Main> application = Program_Startup(QStringList{QApplication::applicationFilePath()});
    return runUntilAMainWindowShows(app);
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void startOnce(benchmark::State& state, int mode)
{
    const double cpuBefore = childCpuSeconds();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), g_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), g_home->path());
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(g_self, {QStringLiteral("--child"), mode == 0 ? QStringLiteral("bare") : QStringLiteral("program")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        state.SkipWithError("the child did not start and end cleanly");
        return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    g_seconds[mode] += seconds;
    g_cpuSeconds[mode] += childCpuSeconds() - cpuBefore;
    ++g_runs[mode];
}

void BM_StartBareQtMainWindow(benchmark::State& state)
{
    for (auto _ : state)
        startOnce(state, 0);
}
BENCHMARK(BM_StartBareQtMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartProgram(benchmark::State& state)
{
    for (auto _ : state)
        startOnce(state, 1);
}
BENCHMARK(BM_StartProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QByteArray(argv[2]) == "program");

    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    QTemporaryDir home;
    g_home = &home;
    // A preferences file that asks no question at launch.
    QDir().mkpath(home.filePath(QStringLiteral("Dorveth/Vimbrel")));
    QFile prefs(home.filePath(QStringLiteral("Dorveth/Vimbrel/Preferences.ini")));
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n");
    prefs.close();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_runs[0] > 0 && g_runs[1] > 0) {
        const double bare = g_seconds[0] / g_runs[0];
        const double program = g_seconds[1] / g_runs[1];
        std::printf("start-up: bare Qt main window %.1f ms, program %.1f ms, ratio %.2f\n", bare * 1e3,
                    program * 1e3, program / bare);
        const double bareCpu = g_cpuSeconds[0] / g_runs[0];
        const double programCpu = g_cpuSeconds[1] / g_runs[1];
        std::printf("processor time: bare Qt main window %.1f ms, program %.1f ms, ratio %.2f\n", bareCpu * 1e3,
                    programCpu * 1e3, programCpu / bareCpu);
    }
    return 0;
}
