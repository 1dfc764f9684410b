/*
 * Shows the file dialog through seams::fileDialog with no test answer installed. answerModal
 * catches it, records its title, accept button text and prefilled name, then rejects it, so the
 * seam returns an empty path. A prompt goes on the accept button when a title is given, and
 * becomes the title when there is none. With only a title, the accept button keeps Qt's "&Open" or
 * "&Save".
 */
#include "support/ModalAnswer.h"
#include "support/TestMain.h"

#include "app/Seams.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// The file dialog as the user sees it: Qt's own dialog, shown by the seam when no test answer is installed.
class TestFileDialog : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    void titleAndAcceptButton_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("acceptText");
        // The installer's save dialog.
        QTest::newRow("title and prompt") << true << "Save" << "Save As..." << "Save" << "Save As...";
        QTest::newRow("prompt alone is the title") << false << "" << "Choose a loan" << "Choose a loan" << "&Open";
        QTest::newRow("title alone") << true << "Export" << "" << "Export" << "&Save";
    }
    void titleAndAcceptButton()
    {
        QFETCH(bool, save);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        QFETCH(QString, shownTitle);
        QFETCH(QString, acceptText);
        QTemporaryDir folder;
        seams::FileDialogRequest request;
        request.save = save;
        request.title = title;
        request.prompt = prompt;
        request.suggestedName = QStringLiteral("Setup.exe");
        request.initialFolder = folder.path();

        QString seenTitle;
        QStringList seenAcceptTexts;
        QString seenName;
        testsupport::AllowModal allow;
        testsupport::answerModal<QFileDialog>([&](QFileDialog* dialog) {
            seenTitle = dialog->windowTitle();
            for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
                for (QAbstractButton* button : box->buttons())
                    if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        seenAcceptTexts << button->text();
            // Qt's own dialog holds its name field under this object name; the name is compared
            // only in save rows, where the suggested Setup.exe should be filled in.
            if (const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                seenName = name->text();
            dialog->reject();
        });
        QCOMPARE(seams::fileDialog(request), QString());
        QCOMPARE(seenTitle, shownTitle);
        QCOMPARE(seenAcceptTexts, QStringList{acceptText});
        if (save)
            QCOMPARE(seenName, QStringLiteral("Setup.exe"));
    }
};

VIMBREL_TEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
