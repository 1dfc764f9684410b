// The about box: its lines, its single instance, File > Close, and the tools menu's two commands, with the
// factory reset checked in memory and on disk (a symbolic link in the file's place included).

#include "support/FileHelpers.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/Seams.h"
#include "prefs_window/Dlg_Prefs.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "updates/Dlg_About.h"
#include "updates/Dlg_LicenseAgreement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

#include <memory>

using testsupport::preferencesFile;
using testsupport::readFile;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QList<Dlg_LicenseAgreement*> licenceWindows()
{
    QList<Dlg_LicenseAgreement*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Dlg_LicenseAgreement*>(w))
            out.append(found);
    return out;
}

} // namespace

// Every test shares one application object, built once in initTestCase and reset to default
// preferences by init; tools-menu answers go through the popup seam, and questions go through
// MessageBoxScript.
class TestAbout : public QObject {
    Q_OBJECT

    std::unique_ptr<Main> m_app;
    QList<QStringList> m_menus; // rows of every tools menu shown

    // Answers the next tools menu with a row.
    void chooseRow(int row)
    {
        // The seam stands in for the tools popup: it records the rows offered and returns the
        // chosen index. Rows are 0 License Agreement, 1 the separator and 2 Restore Factory
        // Settings, and -1 acts as a dismissed menu.
        seams::current().popupChoice = [this, row](const QStringList& rows, const QPoint&) {
            m_menus.append(rows);
            return row;
        };
    }
    // The tests check their results straight after this press, so the menu, the chosen command and
    // any question all run within the press itself.
    void pressTools(Dlg_About* box) { QTest::mousePress(box->CV_Tools(), Qt::LeftButton, {}, QPoint(5, 5)); }

    // A user's settings, different from the defaults, in memory and in the file.
    void setUpUserSettings()
    {
        // Each value differs from its default (period 2, two decimals, no symbol, update check
        // -1), so the later checks can tell a reset from a kept setting.
        m_app->Prefs_DefaultPeriod = 5;
        m_app->Prefs_Numbers_DisplayDecimalPlaces = 4;
        m_app->Prefs_Numbers_CurrencySymbol = QStringLiteral("€");
        m_app->Prefs_CheckForUpdatesAtLaunch = 1;
        m_app->Prefs_Save();
        // The file holds one "\Key=\tvalue" line per setting; finding period 5 there proves the
        // save reached the disk before the test compares bytes.
        QVERIFY(readFile(preferencesFile()).contains("\\DefaultPeriod=\t5"));
    }

private slots:
    // Main is owned by m_app and is destroyed in cleanupTestCase, after the last test.
    void initTestCase() { m_app.reset(App_Bootstrap()); }
    void cleanupTestCase() { m_app.reset(); }
    void init()
    {
        testsupport::resetFixture();
        // Clears any translation source a test installed, so the texts checked below are the
        // built-in ones.
        texts::setTranslationSource({});
        // Cleared so that each test counts only the menus it opened.
        m_menus.clear();
        // Fixed so the version line reads "2.9.2 64bit" whatever the build says.
        m_app->Prefs_AppVersion = QStringLiteral("2.9.2");
        // Saves land in the folder of preferencesFile(), which is the file readFile reads back.
        m_app->Folder_Prefs = QFileInfo(preferencesFile()).absolutePath();
        QVERIFY(QDir().mkpath(m_app->Folder_Prefs));
        // Only the PrefsRecord part of Main is overwritten with the defaults, so other state such
        // as the launch count is left as it was.
        static_cast<PrefsRecord&>(*m_app) = prefs::defaultRecord();
    }
    void cleanup()
    {
        texts::setTranslationSource({});
        // Leftover about boxes and web-page windows are deleted, so the next ImplicitInstance
        // builds a fresh box.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Dlg_About*>(w) || qobject_cast<Dlg_WebPage*>(w))
                delete w;
    }

    void showsItsLines()
    {
        Dlg_About* box = Dlg_About::ImplicitInstance();
        QCOMPARE(box->windowTitle(), QStringLiteral("Vimbrel"));
        QCOMPARE(box->ST_Version()->text(), QStringLiteral("2.9.2 64bit"));
        QCOMPARE(box->StaticText1()->text(), QStringLiteral("© 2026 Dorveth - All rights reserved."));
        QCOMPARE(box->StaticText7()->text(), QStringLiteral("Vimbrel"));
        QVERIFY(box->StaticText7()->font().bold());
        // Minimum and maximum equal the size, so the box cannot be resized.
        QCOMPARE(box->size(), QSize(420, 233));
        QCOMPARE(box->minimumSize(), QSize(420, 233));
        QCOMPARE(box->maximumSize(), QSize(420, 233));
        QVERIFY(!(box->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Plain text keeps markup in the notice from being rendered, as the "markup stays text"
        // row expects.
        QCOMPARE(box->StaticText1()->textFormat(), Qt::PlainText);
        QCOMPARE(box->ST_Version()->textFormat(), Qt::PlainText);
    }

    // Each line end becomes " - ". CR LF counts as one break, so "© A\r\nB" shows a single
    // separator, and "A\r\nB\rC" has two breaks and gives "A - B - C".
    void joinsTheNoticeOnOneLine_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR") << QStringLiteral("© A\rB") << QStringLiteral("© A - B");
        QTest::newRow("LF") << QStringLiteral("© A\nB") << QStringLiteral("© A - B");
        QTest::newRow("CR LF") << QStringLiteral("© A\r\nB") << QStringLiteral("© A - B");
        QTest::newRow("two line ends") << QStringLiteral("A\r\nB\rC") << QStringLiteral("A - B - C");
        QTest::newRow("none") << QStringLiteral("© A B") << QStringLiteral("© A B");
        QTest::newRow("markup stays text") << QStringLiteral("<b>A</b>\rB") << QStringLiteral("<b>A</b> - B");
    }
    void joinsTheNoticeOnOneLine()
    {
        QFETCH(QString, notice);
        QFETCH(QString, shown);
        texts::setTranslationSource([notice](const QString& name, const QString&) {
            return name == QLatin1String("Version.kAppCopyright") ? notice : QString();
        });
        Dlg_About* box = Dlg_About::ImplicitInstance();
        QCOMPARE(box->StaticText1()->text(), shown);
    }

    void oneBoxUntilItIsClosed()
    {
        QPointer<Dlg_About> first = Dlg_About::ImplicitInstance();
        // The About command returns false here and leaves the box open.
        QVERIFY(!m_app->_AppleAboutMenu_Action());
        QCOMPARE(Dlg_About::ImplicitInstance(), first.data());
        m_app->Prefs_AppVersion = QStringLiteral("3.0.0");
        QVERIFY(!m_app->_AppleAboutMenu_Action());
        // Changing the version does not change the open box, so its lines are worked out only when
        // a box is built.
        QCOMPARE(first->ST_Version()->text(), QStringLiteral("2.9.2 64bit")); // not worked out again

        // File > Close returns false and hides the box. The next ImplicitInstance then builds a
        // second box that shows 3.0.0.
        QVERIFY(!first->handleMenuCommand(QStringLiteral("FileClose")));
        QVERIFY(!first->isVisible());
        Dlg_About* second = Dlg_About::ImplicitInstance();
        QVERIFY(second != first.data());
        QCOMPARE(second->ST_Version()->text(), QStringLiteral("3.0.0 64bit"));
        // QTRY runs the event loop until the first box is gone, so the hidden box does not stay
        // behind.
        QTRY_VERIFY(first.isNull());
    }

    // The box has no menu bar of its own, yet File > Close's key reaches it.
    void closeKeyClosesTheBox()
    {
        QVERIFY(!m_app->_AppleAboutMenu_Action());
        QPointer<Dlg_About> box = Dlg_About::ImplicitInstance();
        // The key click is sent only once the box is the active window, because the close key must
        // reach it there.
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!box->isVisible());
        QVERIFY(Dlg_About::ImplicitInstance() != box.data());
    }

    // About brings the open box back from the task bar, not only to the top of the pile.
    void aboutBringsBackAMinimisedBox()
    {
        QVERIFY(!m_app->_AppleAboutMenu_Action());
        QPointer<Dlg_About> box = Dlg_About::ImplicitInstance();
        // The box is minimised first, so the next About has to restore it, not only raise it.
        box->showMinimized();
        QVERIFY(box->isMinimized());
        QVERIFY(!m_app->_AppleAboutMenu_Action());
        QCOMPARE(Dlg_About::ImplicitInstance(), box.data());
        QVERIFY(!box->isMinimized());
        QVERIFY(box->isVisible());
    }

    void licenceAgreementOpensANewWindowEachTime()
    {
        QVERIFY(!m_app->_AppleAboutMenu_Action());
        Dlg_About* box = Dlg_About::ImplicitInstance();
        // Row 0 answers both presses, and each press opens its own licence window, so two are open
        // at the end.
        chooseRow(0);
        pressTools(box);
        pressTools(box);
        QCOMPARE(m_menus.size(), 2);
        QCOMPARE(m_menus.at(0),
                 (QStringList{QStringLiteral("License Agreement"), QStringLiteral("-"),
                              QStringLiteral("Restore Factory Settings")}));
        const QList<Dlg_LicenseAgreement*> windows = licenceWindows();
        QCOMPARE(windows.size(), 2);
        for (Dlg_LicenseAgreement* w : windows) {
            QCOMPARE(w->windowTitle(), QStringLiteral("License Agreement"));
            QCOMPARE(w->mSKU, QStringLiteral("2"));
            QVERIFY(w->isVisible());
        }
        QVERIFY(box->isVisible());
    }

    void dismissedMenuOrSeparatorDoNothing_data()
    {
        QTest::addColumn<int>("row");
        // -1 stands for a menu closed without a choice, and 1 is the separator row.
        QTest::newRow("dismissed") << -1;
        QTest::newRow("separator") << 1;
    }
    void dismissedMenuOrSeparatorDoNothing()
    {
        QFETCH(int, row);
        setUpUserSettings();
        const QByteArray before = readFile(preferencesFile());
        // No answers are queued here, so any question asked would show up in requests().
        testsupport::MessageBoxScript script; // no question expected
        chooseRow(row);
        pressTools(Dlg_About::ImplicitInstance());
        QCOMPARE(script.requests().size(), 0);
        QCOMPARE(licenceWindows().size(), 0);
        // The file must be byte for byte what setUpUserSettings saved.
        QCOMPARE(readFile(preferencesFile()), before);
    }

    void restoreAnsweredOkResetsFileAndMemory()
    {
        setUpUserSettings();
        // The file holds these too: the launches counted, a review sent and the draft of another that was not.
        m_app->LaunchCount = 17;
        m_app->Reviewed = true;
        m_app->Review_Title = QStringLiteral("Great");
        m_app->Review_Text = QStringLiteral("Clear");
        testsupport::MessageBoxScript script;
        // Answer 1 is OK and answer 0 is Cancel, as restoreCancelledKeepsEverything shows.
        script.answer(1);
        // Row 2 is Restore Factory Settings.
        chooseRow(2);
        QVERIFY(!m_app->_AppleAboutMenu_Action());
        Dlg_About* box = Dlg_About::ImplicitInstance();
        pressTools(box);

        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& q = script.requests().at(0);
        QCOMPARE(q.icon, 1);
        QCOMPARE(q.title, QStringLiteral("Warning"));
        QCOMPARE(q.message,
                 QStringLiteral("Do you really want to reset the Vimbrel preferences to the factory default settings?"));
        QCOMPARE(q.explanation, QStringLiteral("If you click on the OK button, all your settings will be reseted to "
                                               "default values. Click on the Cancel button to maintain your current "
                                               "settings."));
        QCOMPARE(testsupport::MessageBoxScript::shownButtons(q),
                 (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
        QVERIFY(q.beep);

        // In memory: a first start's settings, launch count and review state.
        QCOMPARE(m_app->Prefs_DefaultPeriod, qint64(2));
        QCOMPARE(m_app->Prefs_Numbers_DisplayDecimalPlaces, qint64(2));
        QCOMPARE(m_app->Prefs_Numbers_CurrencySymbol, QString());
        QCOMPARE(m_app->Prefs_CheckForUpdatesAtLaunch, qint64(-1));
        QCOMPARE(m_app->LaunchCount, qint64(0));
        QVERIFY(!m_app->Reviewed);
        QCOMPARE(m_app->Review_Title, QString());
        QCOMPARE(m_app->Review_Text, QString());
        // On disk: the same, already written; the next save cannot bring the old values back.
        const QByteArray file = readFile(preferencesFile());
        QVERIFY(file.contains("\\DefaultPeriod=\t2"));
        // The four keys are written one after another in this order, with empty values where the
        // text is empty.
        QVERIFY(file.contains("\\LaunchCount=\t0\n\\Reviewed=\t0\n\\Review_Title=\t\n\\Review_Text=\t\n"));
        QVERIFY(!file.contains("\\DefaultPeriod=\t5"));
        QVERIFY(!file.contains("€"));
        // A second save after the restore still writes period 2, because memory was reset along
        // with the file.
        m_app->Prefs_Save();
        QVERIFY(!readFile(preferencesFile()).contains("\\DefaultPeriod=\t5"));
        QVERIFY(box->isVisible());
    }

    // An open preferences window shows the restored settings; its next Apply keeps them and stores only
    // what the user changes after the restore.
    void restoreReachesAnOpenPreferencesWindow()
    {
        setUpUserSettings();
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        // The QPointer shows whether the window survives the restore.
        QPointer<Dlg_Prefs> prefs = Dlg_Prefs::ImplicitInstance();
        prefs->show();
        // The popup index follows the period value here: 5 before the restore and 2 after it.
        QCOMPARE(prefs->Popup_DefaultPeriod()->currentIndex(), 5);
        // The preview shows € with four decimals and a thousands separator.
        QCOMPARE(prefs->ST_NumberPreview()->text(), QStringLiteral("€1,500.0000"));
        // The new text turns Apply on without storing anything yet.
        prefs->ED_Decimals()->setText(QStringLiteral("6")); // an edit not applied
        QVERIFY(prefs->PB_Apply()->isEnabled());

        testsupport::MessageBoxScript script;
        script.answer(1);
        chooseRow(2);
        pressTools(Dlg_About::ImplicitInstance());

        QVERIFY(prefs);
        QCOMPARE(prefs->Popup_DefaultPeriod()->currentIndex(), 2);
        // The restore shows 2 and turns Apply off, so the pending edit of 6 is dropped.
        QCOMPARE(prefs->ED_Decimals()->text(), QStringLiteral("2"));
        QVERIFY(prefs->CK_UseThousandsSeparator()->isChecked());
        QVERIFY(!prefs->CK_Currency()->isChecked());
        QCOMPARE(prefs->CB_CurrencySymbol()->currentText(), QString());
        QVERIFY(!prefs->CK_CheckUpdatesAtLaunch()->isChecked());
        QCOMPARE(prefs->ST_NumberPreview()->text(), QStringLiteral("1,500.00"));
        QVERIFY(!prefs->PB_Apply()->isEnabled());

        // Only the decimals change after the restore, and Apply must store 3 while keeping period
        // 2 and the empty symbol.
        prefs->ED_Decimals()->setText(QStringLiteral("3"));
        QTest::mouseClick(prefs->PB_Apply(), Qt::LeftButton);
        const QByteArray file = readFile(preferencesFile());
        QVERIFY(file.contains("\\DefaultPeriod=\t2\n"));
        QVERIFY(file.contains("\\Numbers_DisplayDecimalPlaces=\t3\n"));
        QVERIFY(file.contains("\\Numbers_CurrencySymbol=\t\n"));
        QCOMPARE(m_app->Prefs_DefaultPeriod, qint64(2));
        delete prefs.data();
    }

    void restoreRemovesALinkNotItsTarget()
    {
        // The link's target lives outside the preferences folder, so checking it shows whether the
        // reset wrote through the link.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("kept.ini"));
        writeFile(target, "\\DefaultPeriod=\t5\n");
        // The existing preferences file is removed so the link can take its name.
        QFile::remove(preferencesFile());
        QVERIFY(QFile::link(target, preferencesFile()));
        m_app->Prefs_DefaultPeriod = 5;

        testsupport::MessageBoxScript script;
        script.answer(1);
        chooseRow(2);
        pressTools(Dlg_About::ImplicitInstance());

        // The target still holds period 5, so the reset replaced the link itself and left the file
        // it pointed to untouched.
        QCOMPARE(readFile(target), QByteArray("\\DefaultPeriod=\t5\n"));
        // The preferences path is now a regular file holding the defaults, no longer a link.
        QVERIFY(!QFileInfo(preferencesFile()).isSymLink());
        QVERIFY(readFile(preferencesFile()).contains("\\DefaultPeriod=\t2"));
        QCOMPARE(m_app->Prefs_DefaultPeriod, qint64(2));
    }

    void restoreCancelledKeepsEverything()
    {
        setUpUserSettings();
        const QByteArray before = readFile(preferencesFile());
        testsupport::MessageBoxScript script;
        // Answer 0 is Cancel: the question is asked once, and both the file and memory keep the
        // user's values.
        script.answer(0);
        chooseRow(2);
        pressTools(Dlg_About::ImplicitInstance());
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(readFile(preferencesFile()), before);
        QCOMPARE(m_app->Prefs_DefaultPeriod, qint64(5));
        QCOMPARE(m_app->Prefs_Numbers_CurrencySymbol, QStringLiteral("€"));
    }
};

VIMBREL_TEST_MAIN(TestAbout)
#include "tst_about.moc"
