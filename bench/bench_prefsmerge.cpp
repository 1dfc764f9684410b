// A preferences save on the window thread when another program saved to the same file since: reading its save,
// taking it in and writing the file anew. The other program's save carries an unsent review of 5 MB, which the
// program writes whole; beside it the same save of a file this program left as it was, and one of 200 MB of junk
// written over the save (read only until its first line shows it is none).
//
// Run: build-release/bench/bench_prefsmerge (the folder is made in the temporary folder; TMPDIR chooses the disk)
#include "BenchSupport.h"

#include "app/Main.h"
#include "app/PrefsFile.h"
#include "app/SafeFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_folder;

QString preferencesFile()
{
    return g_folder->filePath(QString::fromLatin1(prefs::kFileName));
}

// The other program's save: one launch more than this program holds now, a 5 MB review.
QByteArray otherProgramsSave()
{
    PrefsRecord other = *App();
    other.LaunchCount += 1;
    other.Review_Text = QString(3750000, QLatin1Char('r')); // 5,000,000 bytes of Base64
    return prefs::encode(other, {});
}

void BM_SaveOverAnotherProgramsSaveWith5MBReview(benchmark::State& state)
{
    Main& app = *App();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 launches = app.LaunchCount;
        const bool written = safefile::writeAtomically(preferencesFile(), otherProgramsSave());
        state.ResumeTiming();
        app.Prefs_Save();
        if (!written || app.LaunchCount != launches + 1 || app.Review_Text.size() != 3750000)
            state.SkipWithError("the other program's save was not taken in");
    }
}
BENCHMARK(BM_SaveOverAnotherProgramsSaveWith5MBReview)->Unit(benchmark::kMillisecond);

// The same save with the file as this program left it: nothing to read, the 5 MB review written.
void BM_SaveWith5MBReviewAlone(benchmark::State& state)
{
    Main& app = *App();
    for (auto _ : state)
        app.Prefs_Save();
    if (app.Review_Text.size() != 3750000)
        state.SkipWithError("no review to write");
}
BENCHMARK(BM_SaveWith5MBReviewAlone)->Unit(benchmark::kMillisecond);

void BM_SaveOver200MBOfJunk(benchmark::State& state)
{
    Main& app = *App();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 launches = app.LaunchCount;
        const bool junk = QFile::resize(preferencesFile(), 0) && QFile::resize(preferencesFile(), 200 * 1000 * 1000);
        state.ResumeTiming();
        app.Prefs_Save();
        if (!junk || app.LaunchCount != launches || QFileInfo(preferencesFile()).size() > 10 * 1000 * 1000)
            state.SkipWithError("the junk was not written over");
    }
}
BENCHMARK(BM_SaveOver200MBOfJunk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithApplication(argc, argv, [] {
        g_folder = std::make_unique<QTemporaryDir>();
        Main& app = *App();
        app.Folder_Prefs = g_folder->path();
        PrefsRecord own = prefs::defaultRecord();
        own.LaunchCount = 7;
        own.Prefs_CheckForUpdatesAtLaunch = 0;
        if (!g_folder->isValid() || !safefile::writeAtomically(preferencesFile(), prefs::encode(own, {})))
            return false;
        app.Prefs_Load();
        return app.LaunchCount == 7;
    }, [] { g_folder.reset(); });
}
