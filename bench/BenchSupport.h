#pragma once
// What several benchmarks share: the longest ordinary loan (90 years of weekly payments, 4,680 rows) and a
// main() that runs the benchmarks inside the application, offscreen unless a platform is chosen.

#include "app/Main.h"
#include "app/PrefsRecord.h"
#include "loan/LoanComputation.h"
#include "ui/Pictures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <functional>
#include <memory>

namespace bench {

inline const QString kAmountPattern = QStringLiteral("-###,###,##0.00");

// 350,000 at 4.5 % nominal (monthly compounding), weekly payments over 90 years from 31 January 2024.
inline loan::ComputationInput weeklyNinetyYears()
{
    loan::ComputationInput input;
    input.amountText = QStringLiteral("350,000.00");
    input.rateText = QStringLiteral("4.50");
    input.yearsText = QStringLiteral("90");
    input.interestTypeRow = loan::Nominal;
    input.termsYear = 52;
    input.compounding = 12;
    input.startDayText = QStringLiteral("31");
    input.startMonthRow = 0;
    input.startYearText = QStringLiteral("2024");
    input.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    input.amountPattern = kAmountPattern;
    return input;
}

// Runs the registered benchmarks with a QApplication and the application object (with a first run's
// preferences); setUp runs before them, tearDown after. The exit code is 1 for unknown arguments or a failed
// set-up.
inline int runWithApplication(int argc, char** argv, const std::function<bool()>& setUp,
                              const std::function<void()>& tearDown = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString resources =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Vimbrel Resources"));
    if (QDir(resources).exists())
        pictures::setFolder(resources);
    std::unique_ptr<Main> application(App_Bootstrap());
    prefs::applyLoadDefaults(*application);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (setUp && !setUp())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    return 0;
}

} // namespace bench
