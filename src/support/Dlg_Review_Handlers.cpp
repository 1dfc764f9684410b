// The review window at work: the stars, the counter, anonymity, the rating summary, "Not yet" and Submit.

#include "support/Dlg_Review.h"

#include "app/DialogLayout.h"
#include "app/Interface.h"
#include "app/Main.h"
#include "app/QuitHold.h"
#include "network/Network.h"
#include "support/DialogButtons.h"
#include "support/HtmlMarkupLabel.h"
#include "support/RatingRequest.h"
#include "support/RatingSummary.h"
#include "support/ReviewRules.h"
#include "support/SupportForm.h"
#include "support/SupportFormPost.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/EventHub.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"
#include "ui/SharedHandlers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

namespace GS = texts::GenericStrings;
namespace SB = texts::kStandardButtons;

// Server paths passed to network::serverUrl and postForm; the rating request adds a sku query.
const QString kReviewPath = QStringLiteral("/store/add_rating_and_review.php");
const QString kRatingPath = QStringLiteral("/store/get_rating_and_review_data.php");

// Throws NilObject when there is no application object, so the handlers below can use the result
// without testing it.
Main& app() {
    Main* main = App();
    if (!main)
        throw RuntimeFault(FaultKind::NilObject);
    return *main;
}

// The star a canvas stands for, from its name "CV_Star_<n>".
qint64 starNumber(const Canvas* canvas) {
    // Reads the digit at the end of the name: "CV_Star_3" gives 3. An empty name, a non-digit
    // (digitValue -1) or a digit outside 1 to 5 throws OutOfBounds.
    const QString name = canvas->objectName();
    const int n = name.isEmpty() ? -1 : name.back().digitValue();
    if (n < 1 || n > 5)
        throw RuntimeFault(FaultKind::OutOfBounds);
    return n;
}

} // namespace

void Dlg_Review::Event_Opening() {
    support::placeDialogButtons(this, PB_Cancel(), PB_Submit());

    const Main& main = app();
    // Restores the review left unsent at an earlier launch. Because the text change is already
    // connected, the counter updates from this line.
    ED_Title()->setText(main.Review_Title);
    ED_Review()->setPlainText(main.Review_Text);

    // The answer arrives through contentReceived and is handled by GetRatingData_ContentReceived.
    GetRatingData()->get(
        network::serverUrl(kRatingPath, network::makeQuery({{QStringLiteral("sku"), product::id()}})));
}

QString Dlg_Review::GetBoundary() {
    return support::makeBoundary();
}

void Dlg_Review::EnableSubmitButton() {
    PB_Submit()->setEnabled(Status_FinalRating > 0);
}

void Dlg_Review::Canvas1_Paint(Canvas* canvas, QPainter& g, const QRect&) {
    shared::paintAppIcon(g, canvas->size(), app().Prefs_AppIcon);
}

void Dlg_Review::CV_Star_Paint(Canvas* canvas, QPainter& g, const QRect&) {
    const qint64 n = starNumber(canvas);
    const Picture* picture = nullptr;
    // There are three looks per star. With rating 2, stars 1–2 are on and 3–5 off, whatever the
    // hover. With no rating and preselection 3, stars 1–3 are blue and 4–5 off.
    if (Status_FinalRating >= n)
        picture = pictures::Icon_Star_Rating_on();
    else if (Status_PreSelected_Rating >= n && Status_FinalRating == 0)
        picture = pictures::Icon_Star_Rating_blue();
    else
        picture = pictures::Icon_Star_Rating_off();
    if (picture)
        picture->draw(g, QRectF(0, 0, canvas->width(), canvas->height()));
}

void Dlg_Review::CV_Star_MouseEnter(Canvas* canvas) {
    // Hover only previews before a rating is clicked. The preselection is not cleared when the
    // pointer leaves the stars.
    if (Status_FinalRating != 0)
        return;
    Status_PreSelected_Rating = starNumber(canvas);
    for (Canvas* star : {CV_Star_1(), CV_Star_2(), CV_Star_3(), CV_Star_4(), CV_Star_5()})
        star->update();
}

bool Dlg_Review::CV_Star_MouseDown(Canvas* canvas, qint64, qint64) {
    // A later click on another star replaces the rating. All five stars repaint because the change
    // can move the cut between on and off in either direction.
    Status_FinalRating = starNumber(canvas);
    EnableSubmitButton();
    for (Canvas* star : {CV_Star_1(), CV_Star_2(), CV_Star_3(), CV_Star_4(), CV_Star_5()})
        star->update();
    return false;
}

void Dlg_Review::ED_Review_TextChanged(QPlainTextEdit* field) {
    // remaining goes negative once the text exceeds kReviewAllowance, and it is passed on as it
    // is.
    const qint64 remaining = support::kReviewAllowance - support::characterCount(field->toPlainText());
    GL_CharCount()->setText(support::characterCounterMarkup(remaining, GS::kCharactersRemaining()));
}

void Dlg_Review::CK_Anonymous_ValueChanged(QCheckBox* box) {
    const bool anonymous = box->isChecked();
    ED_Name()->setEnabled(!anonymous);
    ED_Email()->setEnabled(!anonymous);
    // Switching anonymity off moves focus to the name field that has just been re-enabled.
    if (!anonymous)
        ED_Name()->setFocus(Qt::OtherFocusReason);
}

void Dlg_Review::GetRatingData_ContentReceived(RatingRequest*, const QString&, int, const QString& content) {
    // The reply can arrive after the window has finished, and then it changes nothing.
    if (m_closed)
        return;
    const support::RatingSummary summary = support::parseRatingSummary(content);
    // An average with no stars to show (below 0, beside reviews) leaves its label hidden; the count still
    // shows.
    const std::optional<QString> rating = support::ratingText(summary);
    if (rating)
        ST_Rating()->setText(*rating);
    // The count always gets text and is shown. ST_Rating changes only when ratingText returns a
    // value.
    ST_RatingCount()->setText(support::reviewCountText(summary));
    if (rating)
        ST_Rating()->setVisible(true);
    ST_RatingCount()->setVisible(true);
}

void Dlg_Review::PB_Cancel_Pressed(QPushButton*) {
    if (m_posting || m_closed)
        return;
    keepUnsentReviewAndClose();
}

void Dlg_Review::PB_Submit_Pressed(QPushButton*) {
    // Return reaches the default button only while it is enabled; the test stands for any other way in.
    if (m_posting || m_closed || Status_FinalRating <= 0)
        return;
    const QString boundary = GetBoundary();
    const QList<support::FormField> fields = {
        {QStringLiteral("sku"), product::id()},
        {QStringLiteral("score"), QString::number(Status_FinalRating)},
        {QStringLiteral("title"), ED_Title()->text()},
        {QStringLiteral("review"), ED_Review()->toPlainText()},
        {QStringLiteral("language"), texts::Version::kLanguageCode()},
        {QStringLiteral("name"), ED_Name()->text()},
        {QStringLiteral("email"), ED_Email()->text()},
        {QStringLiteral("source"), product::name()},
        {QStringLiteral("public"), CK_Anonymous()->isChecked() ? QStringLiteral("0") : QStringLiteral("1")},
    };

    // A quit asked for meanwhile comes once the review is stored and the window closed.
    const QuitHold quitWaits;
    // While this flag is set, "Not yet", Escape and a second Submit all return at once.
    m_posting = true;
    const support::FormPostReply reply =
        support::postForm(this, kReviewPath, support::formBody(boundary, fields), boundary);
    m_posting = false;

    // No reply at all (refused, certificate rejected, time limit passed) is a refusal like any other.
    if (reply.replied && support::isAcceptedReply(reply.content)) {
        // Prefs_Save in keepUnsentReviewAndClose stores this flag, which Review_ShowIfDue passes
        // to isReviewDue at later launches.
        app().Reviewed = true;
        Interface_ShowMessage(
            0, GS::kThankYou(),
            support::starText(Status_FinalRating) + QStringLiteral(" - ") + ED_Title()->text(),
            ED_Review()->toPlainText(), SB::kOkBtn(), QString(), QString(), false, false, nullptr, false);
    } else {
        Interface_ShowError(texts::GenericErrors::kError_UnableToPostReview(), QString());
    }
    // Both outcomes close the window and keep the title and text as the unsent review, including
    // after an accepted post.
    keepUnsentReviewAndClose();
}

void Dlg_Review::keepUnsentReviewAndClose() {
    Main& main = app();
    main.Review_Title = ED_Title()->text();
    main.Review_Text = ED_Review()->toPlainText();
    main.Prefs_Save();
    m_closed = true;
    // This calls QDialog::done directly because going through reject() here would route back into
    // PB_Cancel_Pressed.
    QDialog::done(QDialog::Rejected);
}

void Dlg_Review::reject() {
    // Escape, and a close asked for by the window manager, press "Not yet"; nothing while a post waits.
    if (m_posting || m_closed)
        return;
    // Escape goes through the same path as clicking "Not yet", so the text is kept and the
    // preferences are saved.
    m_events->guard([this] { PB_Cancel_Pressed(PB_Cancel()); });
}
