// What start-up makes of the language and of the stored number settings: a right-to-left language lays the
// program out right to left, and only the value 1 switches a stored number flag on, also in a hand-edited file.

#include "support/Fixture.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

class tst_StartupSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }
    // The translation source and the layout direction are process-wide, so without this a
    // right-to-left row would leak into later tests.
    void cleanup()
    {
        texts::setTranslationSource(texts::qtTranslatorSource());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void languageDirection_data();
    void languageDirection();
    void storedNumberFlags_data();
    void storedNumberFlags();
};

void tst_StartupSettings::languageDirection_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("US") << "US" << false;
    QTest::newRow("AR") << "AR" << true;
    QTest::newRow("HE") << "HE" << true;
    QTest::newRow("DE") << "DE" << false;
    // Only the upper-case catalogue codes count; lower-case ar leaves the layout left to right.
    QTest::newRow("ar, not a code of the catalogue") << "ar" << false;
}

void tst_StartupSettings::languageDirection()
{
    QFETCH(QString, code);
    QFETCH(bool, rightToLeft);
    // Answers only the language code text and gives an empty string for every other text, so
    // start-up sees just the row's code.
    texts::setTranslationSource([code](const QString& fullName, const QString&) {
        return fullName == QLatin1String("Version.kLanguageCode") ? code : QString();
    });
    // Bootstrap followed by Event_Opening is the start-up path under test; both Status_RTL and
    // Qt's global layout direction must agree with the row.
    std::unique_ptr<Main> app(App_Bootstrap());
    app->Event_Opening();
    QCOMPARE(app->Status_RTL, rightToLeft);
    QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void tst_StartupSettings::storedNumberFlags_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("pattern");
    // Only 1 switches grouping on: 2 and -1 both give the pattern without the commas.
    QTest::newRow("grouping 1") << QByteArray("\\Numbers_UseThousandsSeparator=\t1\n") << "-###,###,##0.00";
    QTest::newRow("grouping 2: off") << QByteArray("\\Numbers_UseThousandsSeparator=\t2\n") << "-########0.00";
    QTest::newRow("grouping -1: off") << QByteArray("\\Numbers_UseThousandsSeparator=\t-1\n") << "-########0.00";
    // The dollar sign appears in the expected pattern with a backslash before it.
    QTest::newRow("symbol shown at 1") << QByteArray("\\Numbers_DisplayCurrencySymbol=\t1\n"
                                                     "\\Numbers_CurrencySymbol=\t$\n")
                                       << "-\\$###,###,##0.00";
    QTest::newRow("symbol flag 2: not shown") << QByteArray("\\Numbers_DisplayCurrencySymbol=\t2\n"
                                                            "\\Numbers_CurrencySymbol=\t$\n")
                                              << "-###,###,##0.00";
    // With a symbol position of 2 the symbol is left out even though the display flag is 1.
    QTest::newRow("symbol position 2: not shown") << QByteArray("\\Numbers_DisplayCurrencySymbol=\t1\n"
                                                                "\\Numbers_CurrencySymbol=\t$\n"
                                                                "\\Numbers_SymbolPosition=\t2\n")
                                                  << "-###,###,##0.00";
}

void tst_StartupSettings::storedNumberFlags()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, pattern);
    const QString file = testsupport::preferencesFile();
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The version header comes first, then the row's lines, each key starting with a backslash and
    // a tab following the equals sign.
    out.write("\\FileVersion=\t2\n" + settings);
    out.close();

    std::unique_ptr<Main> app(App_Bootstrap());
    app->Event_Opening();
    // The number pattern is the visible result of the flags read at start-up.
    QCOMPARE(app->Interface_GenerateNumberFormat(), pattern);
}

VIMBREL_TEST_MAIN(tst_StartupSettings)
#include "tst_startupsettings.moc"
