// The review window without the network: its layout, the stars, the counter, anonymity, "Not yet" and Escape,
// and when the invitation shows it.

#include "support/TestMain.h"

#include "documents/DocumentTestKit.h"
#include "support/FakeSeams.h"
#include "support/ModalAnswer.h"

#include "app/Main.h"
#include "support/Dlg_Review.h"
#include "support/HtmlMarkupLabel.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

using doctest::AppUnderTest;
using doctest::flushDeletes;

namespace {

// One font run of the counter markup: the colour, the face list and size 11 around the text.
QString font(const char* colour, const QString& text) {
    return QStringLiteral("<font color=\"") + QLatin1String(colour) +
           QStringLiteral("\" face=\"Arial, Helvetica, Verdana\" size=\"11\">") + text +
           QStringLiteral("</font>");
}

// The markup the counter shows for the English template: an empty grey head, the number in the
// given colour, then the grey tail.
QString counterMarkup(const char* colour, const QString& number) {
    return font("#717980", QString()) + font(colour, number) +
           font("#717980", QStringLiteral(" characters remaining"));
}

// The five star canvases from left to right, star 1 first.
QList<Canvas*> starsOf(const Dlg_Review* w) {
    return {w->CV_Star_1(), w->CV_Star_2(), w->CV_Star_3(), w->CV_Star_4(), w->CV_Star_5()};
}

// Transparent and premultiplied like drawn(), so a star's rendering and a picture drawn at its
// size compare pixel for pixel.
QImage rendered(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The picture drawn to fill an image of the given size, which is the reference starStates()
// compares against.
QImage drawn(const Picture* picture, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    picture->draw(g, QRectF(QPointF(0, 0), size));
    return image;
}

// What the five stars show: "N" on, "B" blue, "O" off, "?" none of these.
QString starStates(const Dlg_Review* w) {
    QString states;
    for (Canvas* star : starsOf(w)) {
        const QImage image = rendered(star);
        // Tested in the order on, blue, off; the first exact match decides the letter.
        if (image == drawn(pictures::Icon_Star_Rating_on(), star->size()))
            states += QLatin1Char('N');
        else if (image == drawn(pictures::Icon_Star_Rating_blue(), star->size()))
            states += QLatin1Char('B');
        else if (image == drawn(pictures::Icon_Star_Rating_off(), star->size()))
            states += QLatin1Char('O');
        else
            states += QLatin1Char('?');
    }
    return states;
}

void enter(QWidget* w) {
    // A synthetic enter at (5, 5), with its window and global positions mapped from that point, so
    // the star's hover handling runs without moving the real pointer.
    QEnterEvent event(QPointF(5, 5), w->mapTo(w->window(), QPointF(5, 5)), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &event);
}

void leave(QWidget* w) {
    // A plain Leave event; play() sends it to star 5 to stand for the pointer leaving the row.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// Runs the steps "h3" (the pointer enters star 3), "c4" (the button goes down on star 4), "p2" (down on
// star 2, up outside the row) and "l" (the pointer leaves the row).
void play(Dlg_Review* w, const QString& steps) {
    // Steps are separated by spaces and empty parts are skipped, so an empty string plays nothing.
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The digits after the letter give a 1-based star number; "l" has none and gets no star.
        Canvas* star = step.size() > 1 ? starsOf(w).at(step.mid(1).toInt() - 1) : nullptr;
        switch (step.at(0).toLatin1()) {
        case 'h':
            enter(star);
            break;
        case 'c':
            QTest::mouseClick(star, Qt::LeftButton);
            break;
        case 'p':
            QTest::mousePress(star, Qt::LeftButton);
            // Released over the review field's viewport, outside the row; the "released elsewhere"
            // row shows that the press alone sets the rating.
            QTest::mouseRelease(w->ED_Review()->viewport(), Qt::LeftButton);
            break;
        case 'l':
            leave(w->CV_Star_5());
            break;
        }
    }
}

// Collects names along the focus chain from first, skipping widgets that take no focus or have no
// object name, so the stars and unnamed helpers are passed over.
QStringList focusChain(QWidget* first, int count) {
    QStringList names;
    QWidget* w = first;
    for (int i = 0; i < count; ++i) {
        names << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty())
            w = w->nextInFocusChain();
    }
    return names;
}

} // namespace

class TestReviewWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<Main> m_app;

    // The window's implicit instance: the same window until it is deleted, then a new one built
    // afresh.
    Dlg_Review* window() { return Dlg_Review::ImplicitInstance(); }

private slots:
    void initTestCase() {
        // Points the pictures at the built resources once, so every star image that starStates()
        // compares against exists.
        pictures::setFolder(QStringLiteral(VIMBREL_BINARY_DIR "/Vimbrel Resources"));
        QVERIFY(pictures::Icon_Star_Rating_on());
        QVERIFY(pictures::Icon_Star_Rating_blue());
        QVERIFY(pictures::Icon_Star_Rating_off());
    }

    void init() {
        testsupport::resetFixture();
        m_app.reset(App_Bootstrap());
        m_app->Prefs_CreateFolders();
        // Prefs_CreateFolders must leave a preferences folder, or no test could read the saved
        // lines.
        QVERIFY(!m_app->Folder_Prefs.isEmpty());
    }

    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Dlg_Review*>(w))
                delete w;
        flushDeletes();
        texts::setTranslationSource(texts::qtTranslatorSource());
        m_app.reset();
    }

    void builtFromItsLayout() {
        Dlg_Review* w = window();
        // The title includes its trailing line break.
        QCOMPARE(w->windowTitle(), QStringLiteral("Write a Review\n"));
        QCOMPARE(w->size(), QSize(420, 391));
        // Equal minimum and maximum sizes fix the window at 420 by 391.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->Canvas1()->geometry(), QRect(20, 18, 60, 60));
        QCOMPARE(w->CV_Star_1()->geometry(), QRect(101, 21, 23, 23));
        QCOMPARE(w->CV_Star_5()->geometry(), QRect(209, 21, 23, 23));
        QCOMPARE(w->ED_Title()->geometry(), QRect(101, 58, 299, 22));
        QCOMPARE(w->ED_Review()->geometry(), QRect(101, 87, 299, 162));
        QCOMPARE(w->ED_Name()->geometry(), QRect(101, 276, 299, 22));
        QCOMPARE(w->ED_Email()->geometry(), QRect(101, 305, 299, 22));
        QCOMPARE(w->CK_Anonymous()->geometry(), QRect(10, 363, 390, 20));
        QCOMPARE(w->ST_Rating()->geometry(), QRect(244, 18, 156, 20));
        QCOMPARE(w->ST_RatingCount()->geometry(), QRect(244, 36, 156, 16));
        // Only the counter's top left is fixed; its height may vary, but it must end above the
        // name field at y 276.
        const QRect counter = w->GL_CharCount()->geometry();
        QCOMPARE(counter.topLeft(), QPoint(101, 253));
        QVERIFY(counter.bottom() < 276);

        QCOMPARE(w->ED_Title()->placeholderText(), QStringLiteral("Title"));
        QCOMPARE(w->ED_Name()->placeholderText(), QStringLiteral("Name"));
        QCOMPARE(w->ED_Email()->placeholderText(), QStringLiteral("E-mail Address"));
        QCOMPARE(w->PB_Cancel()->text(), QStringLiteral("Not yet"));
        QCOMPARE(w->PB_Submit()->text(), QStringLiteral("Submit Review"));
        QCOMPARE(w->CK_Anonymous()->text(), QStringLiteral("Anonymous Scoring"));
        QVERIFY(!w->CK_Anonymous()->isChecked());
        QVERIFY(w->ST_Rating()->isHidden());
        QVERIFY(w->ST_RatingCount()->isHidden());
        QVERIFY(w->ST_Rating()->font().bold());
        QVERIFY(w->ST_Rating()->alignment() & Qt::AlignRight);
        QVERIFY(!w->PB_Submit()->isEnabled());
        QVERIFY(w->PB_Submit()->isDefault());
        QVERIFY(!w->PB_Cancel()->isDefault());
        QCOMPARE(w->Status_FinalRating, qint64(0));
        QCOMPARE(w->Status_PreSelected_Rating, qint64(0));

        // Eight names for seven widgets: the last step comes back to ED_Title, which shows that
        // the chain closes.
        QCOMPARE(focusChain(w->ED_Title(), 8),
                 QStringList({"ED_Title", "ED_Review", "PB_Cancel", "PB_Submit", "CK_Anonymous", "ED_Name",
                              "ED_Email", "ED_Title"}));
        // Tab in the review moves focus on instead of typing a tab.
        QVERIFY(w->ED_Review()->tabChangesFocus());
        // No star takes focus, which keeps the stars out of the chain above.
        for (Canvas* star : starsOf(w))
            QCOMPARE(star->focusPolicy(), Qt::NoFocus);
    }

    // Sized to caption plus 20 (at least 100) when the window opens: "Not yet" 20 from the right edge,
    // Submit 8 to its left, both at the layout's top.
    void buttonsPlacedAtOpening() {
        Dlg_Review* w = window();
        const QRect cancel = w->PB_Cancel()->geometry();
        const QRect submit = w->PB_Submit()->geometry();
        // The right edge of Not yet sits at 400, 20 in from the window's width of 420.
        QCOMPARE(cancel.x() + cancel.width(), 400);
        QCOMPARE(submit.x() + submit.width(), cancel.x() - 8);
        QCOMPARE(cancel.y(), 339);
        QCOMPARE(submit.y(), 339);
        QCOMPARE(cancel.height(), 20);
        QVERIFY(cancel.width() >= 100);
        QVERIFY(submit.width() >= 100);
        // "Not yet" is short: its button keeps the least width.
        QCOMPARE(cancel.width(), 100);
    }

    void fixedColoursInADarkAppearance() {
        // The palette is put back at the end; under a dark one the fields keep white and black and
        // the labels keep their grey.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        Dlg_Review* w = window();
        for (QWidget* field : QList<QWidget*>{w->ED_Title(), w->ED_Review(), w->ED_Name(), w->ED_Email()}) {
            QCOMPARE(field->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
            QCOMPARE(field->palette().color(QPalette::Text), QColor(0, 0, 0));
        }
        QCOMPARE(w->ST_Rating()->palette().color(QPalette::WindowText), QColor(0x71, 0x79, 0x80));
        QCOMPARE(w->ST_RatingCount()->palette().color(QPalette::WindowText), QColor(0x71, 0x79, 0x80));
        QApplication::setPalette(before);
    }

    void opensWithTheUnsentReview() {
        m_app->Review_Title = QStringLiteral("Handy");
        m_app->Review_Text = QStringLiteral("Works well\nfor me");
        Dlg_Review* w = window();
        QCOMPARE(w->ED_Title()->text(), QStringLiteral("Handy"));
        QCOMPARE(w->ED_Review()->toPlainText(), QStringLiteral("Works well\nfor me"));
        QCOMPARE(starStates(w), QStringLiteral("OOOOO"));
        QVERIFY(!w->PB_Submit()->isEnabled());
        // 1007 is 1024 less the 17 characters of "Works well\nfor me", with the line break counted
        // as one; having no rating yet keeps Submit disabled.
        QCOMPARE(w->GL_CharCount()->text(), counterMarkup("#003DB8", QStringLiteral("1007")));
    }

    // steps are play() steps, shown is what starStates() returns, and rating is
    // Status_FinalRating.
    void stars_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("rating");
        QTest::newRow("new window") << ""
                                    << "OOOOO" << qint64(0);
        // Hovering paints the stars up to the pointer blue without setting a rating.
        QTest::newRow("onto star 3") << "h3"
                                     << "BBBOO" << qint64(0);
        QTest::newRow("on to star 1") << "h3 h1"
                                      << "BOOOO" << qint64(0);
        // Leaving the row keeps the last hover's blue stars.
        QTest::newRow("off the row keeps the last") << "h2 l"
                                                    << "BBOOO" << qint64(0);
        // A click sets the rating and paints the stars up to it on, whatever was hovered before.
        QTest::newRow("click 4 after star 5 pre-selected") << "h5 c4"
                                                           << "NNNNO" << qint64(4);
        // After a click, hovering no longer repaints.
        QTest::newRow("hovering after a click changes nothing") << "c4 h5 h1"
                                                                << "NNNNO" << qint64(4);
        QTest::newRow("click 2 after 4") << "c4 c2"
                                         << "NNOOO" << qint64(2);
        QTest::newRow("released elsewhere") << "p3"
                                            << "NNNOO" << qint64(3);
    }
    void stars() {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        QFETCH(qint64, rating);
        Dlg_Review* w = window();
        play(w, steps);
        QCOMPARE(starStates(w), shown);
        QCOMPARE(w->Status_FinalRating, rating);
        // Submit is enabled exactly when a rating is set.
        QCOMPARE(w->PB_Submit()->isEnabled(), rating > 0);
    }

    void counter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markup");
        QTest::newRow("emptied") << QString() << counterMarkup("#003DB8", QStringLiteral("1024"));
        QTest::newRow("1023") << QString(1023, QLatin1Char('a'))
                              << counterMarkup("#003DB8", QStringLiteral("1"));
        QTest::newRow("1024") << QString(1024, QLatin1Char('a'))
                              << counterMarkup("#C83400", QStringLiteral("0"));
        QTest::newRow("1030") << QString(1030, QLatin1Char('a'))
                              << counterMarkup("#C83400", QStringLiteral("-6"));
        // 1023 letters and one emoji make 1024 characters, so 0 remains, though the text is 1025
        // UTF-16 units.
        QTest::newRow("1023 and an emoji") << QString(1023, QLatin1Char('a')) + QStringLiteral("\U0001F600")
                                           << counterMarkup("#C83400", QStringLiteral("0"));
    }
    void counter() {
        QFETCH(QString, text);
        QFETCH(QString, markup);
        // The window opens with this earlier text in the field, so setting the row's text, even an
        // empty one, has to recompute the counter.
        m_app->Review_Text = QStringLiteral("something earlier");
        Dlg_Review* w = window();
        w->ED_Review()->setPlainText(text);
        QCOMPARE(w->GL_CharCount()->text(), markup);
        QCOMPARE(w->ED_Review()->toPlainText(), text); // never cut
    }

    void counterShowsAsColouredText() {
        // runs() splits the markup into one run per font tag, three here.
        const QList<HtmlMarkupLabel::Run> runs =
            HtmlMarkupLabel::runs(counterMarkup("#C83400", QStringLiteral("-6")));
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs[1].text, QStringLiteral("-6"));
        QCOMPARE(runs[1].color, QColor(0xC8, 0x34, 0x00));
        QCOMPARE(runs[1].pointSize, 11.0);
        // The face list splits at its commas, with the spaces dropped.
        QCOMPARE(runs[1].faces, QStringList({"Arial", "Helvetica", "Verdana"}));
        QCOMPARE(runs[2].text, QStringLiteral(" characters remaining"));
        QCOMPARE(runs[2].color, QColor(0x71, 0x79, 0x80));
    }

    void anonymity() {
        Dlg_Review* w = window();
        w->show();
        // The window must be active, so that the focus set below and the focus after the clicks
        // are real.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->ED_Name()->setText(QStringLiteral("Ann"));
        w->ED_Email()->setText(QStringLiteral("ann@example.org"));
        w->ED_Title()->setFocus();
        w->CK_Anonymous()->click();
        QVERIFY(!w->ED_Name()->isEnabled());
        QVERIFY(!w->ED_Email()->isEnabled());
        QCOMPARE(w->ED_Name()->text(), QStringLiteral("Ann"));
        QCOMPARE(w->ED_Email()->text(), QStringLiteral("ann@example.org"));
        w->CK_Anonymous()->click();
        QVERIFY(w->ED_Name()->isEnabled());
        QVERIFY(w->ED_Email()->isEnabled());
        // Enabling the fields again moves focus to the name field, though it was in the title
        // before.
        QCOMPARE(QApplication::focusWidget(), w->ED_Name());
    }

    // Disabled by "Anonymous Scoring", the name and e-mail fields are drawn greyed, as any disabled field,
    // not in the white and black they have while enabled.
    void anonymousFieldsAreDrawnGreyed_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("enabled");
        QTest::newRow("name text") << "ED_Name" << int(QPalette::Text) << QColor(0, 0, 0);
        QTest::newRow("name background") << "ED_Name" << int(QPalette::Base) << QColor(0xFF, 0xFF, 0xFF);
        QTest::newRow("e-mail text") << "ED_Email" << int(QPalette::Text) << QColor(0, 0, 0);
        QTest::newRow("e-mail background") << "ED_Email" << int(QPalette::Base) << QColor(0xFF, 0xFF, 0xFF);
    }
    void anonymousFieldsAreDrawnGreyed() {
        QFETCH(QString, field);
        QFETCH(int, role);
        QFETCH(QColor, enabled);
        // The role travels through the test data as an int and is cast back here.
        const auto colourRole = QPalette::ColorRole(role);
        Dlg_Review* w = window();
        auto* edit = w->findChild<QLineEdit*>(field);
        QCOMPARE(edit->palette().color(colourRole), enabled);
        w->CK_Anonymous()->click();
        QVERIFY(!edit->isEnabled());
        const QColor drawn = edit->palette().color(colourRole);
        QVERIFY(drawn != enabled);
        // Once disabled, the field takes the window's disabled colour for that role.
        QCOMPARE(drawn, w->palette().color(QPalette::Disabled, colourRole));
        w->CK_Anonymous()->click();
        QCOMPARE(edit->palette().color(colourRole), enabled);
    }

    // Without a minimise box of its own, the window may still get one from the window manager; minimised, it
    // comes straight back, or the loan window would ignore every click with nothing on screen to answer.
    void minimisedInvitationComesBack() {
        // The fixture's app goes first; AppUnderTest builds its own, whose launch count is set to
        // 15 so that this launch is due.
        m_app.reset();
        AppUnderTest app;
        app->LaunchCount = 15;
        bool minimised = false;
        bool back = false;
        testsupport::AllowModal allow;
        // Runs when the review window comes up modally inside newDocument(): it minimises the
        // window, waits for it to be restored and visible, then closes it with Not yet.
        testsupport::answerModal<Dlg_Review>([&](Dlg_Review* w) {
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            minimised = w->isMinimized();
            // qWaitFor spins the event loop until the condition holds or its default time runs
            // out.
            back = QTest::qWaitFor([w] { return !w->isMinimized() && w->isVisible(); });
            w->PB_Cancel()->click();
        });
        // Opens the launch's first loan window, which brings the invitation; the call returns
        // after the modal window has closed.
        app.newDocument();
        QVERIFY(minimised);
        QVERIFY(back);
        flushDeletes();
    }

    // "Not yet" and Escape keep what was typed as the unsent review, save and close; the invitation stays.
    void notYet_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("titleLine");
        QTest::addColumn<QByteArray>("textLine");
        QTest::newRow("button") << false << "Great"
                                << "Fine" << QByteArray("\\Review_Title=\tR3JlYXQ=")
                                << QByteArray("\\Review_Text=\tRmluZQ==");
        QTest::newRow("Escape") << true << "Great"
                                << "Fine" << QByteArray("\\Review_Title=\tR3JlYXQ=")
                                << QByteArray("\\Review_Text=\tRmluZQ==");
        // Empty fields are stored as empty values, replacing the old title and text.
        QTest::newRow("empty fields replace an earlier review")
            << false << ""
            << "" << QByteArray("\\Review_Title=\t") << QByteArray("\\Review_Text=\t");
        // 40,000 = 3 x 13,333 + 1: "xxx" is "eHh4" in Base64, the last "x" alone "eA==".
        QTest::newRow("a 40,000-character title, whole")
            << false << QString(40000, QLatin1Char('x')) << "Fine"
            << QByteArray("\\Review_Title=\t") + QByteArray("eHh4").repeated(13333) + QByteArray("eA==")
            << QByteArray("\\Review_Text=\tRmluZQ==");
    }
    void notYet() {
        QFETCH(bool, escape);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QByteArray, titleLine);
        QFETCH(QByteArray, textLine);
        // Earlier values are set first, so each row shows that they are replaced by what is typed.
        m_app->Review_Title = QStringLiteral("old title");
        m_app->Review_Text = QStringLiteral("old text");
        QPointer<Dlg_Review> w = window();
        w->ED_Title()->setText(title);
        w->ED_Review()->setPlainText(text);
        w->CV_Star_3()->setFocus();
        if (escape)
            QTest::keyClick(w->ED_Title(), Qt::Key_Escape);
        else
            w->PB_Cancel()->click();
        // Saved to the app and to the preferences file, while Reviewed stays 0, so the invitation
        // stays.
        QCOMPARE(m_app->Review_Title, title);
        QCOMPARE(m_app->Review_Text, text);
        QVERIFY(!m_app->Reviewed);
        const QList<QByteArray> lines = doctest::readFile(doctest::preferencesFile()).split('\n');
        QVERIFY(lines.contains(titleLine));
        QVERIFY(lines.contains(textLine));
        QVERIFY(lines.contains(QByteArray("\\Reviewed=\t0")));
        flushDeletes();
        QVERIFY(!w);
        QVERIFY(Dlg_Review::ImplicitInstance()); // a new window, built afresh
    }

    void returnDoesNothingWithoutARating() {
        QPointer<Dlg_Review> w = window();
        // Submit is the default button but is disabled without a rating, so Return neither closes
        // the window nor saves.
        QTest::keyClick(w->ED_Title(), Qt::Key_Return);
        flushDeletes();
        QVERIFY(w);
        QCOMPARE(m_app->Review_Title, QString());
    }

    // The invitation comes with the first loan window of a due launch, modally and centred over it.
    void invitation_data() {
        QTest::addColumn<qint64>("launchCount");
        QTest::addColumn<bool>("reviewed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("15") << qint64(15) << false << true;
        QTest::newRow("25") << qint64(25) << false << true;
        QTest::newRow("50") << qint64(50) << false << true;
        QTest::newRow("16") << qint64(16) << false << false;
        // 0 and -25 count as due, as in the due rows of the rules tests.
        QTest::newRow("0") << qint64(0) << false << true;
        QTest::newRow("-25") << qint64(-25) << false << true;
        QTest::newRow("15 after a review") << qint64(15) << true << false;
    }
    void invitation() {
        QFETCH(qint64, launchCount);
        QFETCH(bool, reviewed);
        QFETCH(bool, shown);
        m_app.reset();
        AppUnderTest app;
        app->LaunchCount = launchCount;
        app->Reviewed = reviewed;
        int shownCount = 0;
        QRect loan;
        QRect review;
        testsupport::AllowModal allow;
        // The answer is installed only for rows that expect the window.
        if (shown) {
            testsupport::answerModal<Dlg_Review>([&](Dlg_Review* w) {
                ++shownCount;
                review = w->geometry();
                loan = app->LoanDlg->geometry();
                QVERIFY(w->isModal());
                w->PB_Cancel()->click();
            });
        }
        app.newDocument();
        QCOMPARE(shownCount, shown ? 1 : 0);
        if (shown) {
            // Centred on the loan window, with the halves taken in double and truncated by int():
            // a loan top of 100 and height of 500 with the window's 391 gives 100 + 250 - 195.5 =
            // 154.5, so 154.
            QCOMPARE(review.top(), int(loan.top() + loan.height() / 2.0 - review.height() / 2.0));
            QCOMPARE(review.left(), int(loan.left() + loan.width() / 2.0 - review.width() / 2.0));
        }
        // A second loan window in the same launch never brings it.
        app.newDocument();
        flushDeletes();
        // Still one: the second newDocument() brought no window.
        QCOMPARE(shownCount, shown ? 1 : 0);
    }
};

VIMBREL_TEST_MAIN(TestReviewWindow)
#include "tst_reviewwindow.moc"
