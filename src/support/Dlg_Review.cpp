/*
 * Describes the review window as two tables: the specs of its controls and their event bindings.
 * Construction builds every control from these tables. It then sets the captions, fonts, fixed
 * colours and hints the builder leaves out, adds a named RatingRequest child, and only then binds
 * the handlers, so the starting values fire none of them. The accessors find each control by the
 * name its spec gives. ImplicitInstance keeps at most one live window, and Review_ShowIfDue shows
 * it modally when the launch count and the Reviewed flag say a review is due.
 */
#include "support/Dlg_Review.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "support/HtmlMarkupLabel.h"
#include "support/RatingRequest.h"
#include "support/ReviewRules.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/PasteCopyArea.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace layout;
namespace GS = texts::GenericStrings;
namespace SB = texts::kStandardButtons;

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRatingGrey = 0x717980;

// The window is fixed at 420 by 391. Most right-hand controls end at x 400, which leaves a
// 20-pixel margin. The title is taken from GS::kWriteReview rather than a literal.
constexpr WindowSpec kWindow{
    .width = 420,
    .height = 391,
    .minWidth = 64,
    .minHeight = 64,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .title = &GS::kWriteReview,
    .resizeable = false,
    .visible = true,
};

// A transparent canvas lets the window background show around the round star and icon pictures.
constexpr ControlSpec canvas(const char* name, Frame frame, int tab) {
    ControlSpec s = control(name, Kind::Canvas, frame, tab);
    s.transparent = true;
    return s;
}

// Same colours as the fields in the new-ticket window. fixTextColours then pins them in the
// palette as well.
constexpr ControlSpec textField(const char* name, Frame frame, int tab) {
    ControlSpec s = control(name, Kind::TextField, frame, tab);
    s.textColor = rgb(kBlack);
    s.backgroundColor = rgb(kWhite);
    return s;
}

// Made by the window itself; the builder names, places, locks and tab-orders it.
constexpr ControlSpec custom(const char* name, Frame frame, int tab, QWidget* (*create)(QWidget*)) {
    ControlSpec s = control(name, Kind::Custom, frame, tab);
    s.create = create;
    return s;
}

// Right-aligned on one line, a figure too wide for its label would lose its start and read as another one.
constexpr ControlSpec ratingLabel(const char* name, Frame frame, FontName font, bool bold) {
    // A tab of -1 keeps the label out of the tab order. It starts hidden and appears only when
    // GetRatingData_ContentReceived has a rating summary to show.
    ControlSpec s = control(name, Kind::Label, frame, -1);
    s.wholeFigure = true;
    s.font = font;
    s.bold = bold;
    s.align = Align::Right;
    s.textColor = rgb(kRatingGrey);
    s.visible = false;
    s.transparent = true;
    return s;
}

// Lines wrap at the widget width and no horizontal scroll bar is shown, so the review only ever
// scrolls vertically. Tab moves focus on to the buttons.
QWidget* makeTextArea(QWidget* window) {
    auto* area = new PasteCopyArea<QPlainTextEdit>(window);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setTabChangesFocus(true);
    return area;
}

// With autoDefault off, focus on "Not yet" does not take Return away from PB_Submit.
QWidget* makeButton(QWidget* window) {
    auto* button = new QPushButton(window);
    button->setAutoDefault(false);
    return button;
}

QWidget* makeCheckBox(QWidget* window) {
    return new QCheckBox(window);
}

QWidget* makeMarkupLabel(QWidget* window) {
    return new HtmlMarkupLabel(window);
}

// The stars are 23 pixels wide and step by 27 (x 101, 128, 155, 182, 209). The button frames here
// are replaced when the window opens. For example, captions measuring 80 get width 100 (the
// minimum), so Cancel sits at 420 − 100 − 20 = 300 and Submit ends at 300 − 8 = 292.
constexpr ControlSpec kControls[] = {
    canvas("Canvas1", {20, 18, 60, 60}, 0),
    canvas("CV_Star_1", {101, 21, 23, 23}, 1),
    canvas("CV_Star_2", {128, 21, 23, 23}, 2),
    canvas("CV_Star_3", {155, 21, 23, 23}, 3),
    canvas("CV_Star_4", {182, 21, 23, 23}, 4),
    canvas("CV_Star_5", {209, 21, 23, 23}, 5),
    textField("ED_Title", {101, 58, 299, 22}, 6),
    custom("ED_Review", {101, 87, 299, 162}, 7, &makeTextArea),
    custom("PB_Cancel", {155, 339, 119, 20}, 8, &makeButton),
    custom("PB_Submit", {281, 339, 119, 20}, 9, &makeButton),
    custom("CK_Anonymous", {10, 363, 390, 20}, 10, &makeCheckBox),
    textField("ED_Name", {101, 276, 299, 22}, 11),
    textField("ED_Email", {101, 305, 299, 22}, 12),
    // Below the review text (ending at 249), above the name field (from 276), wide enough for one line.
    [] {
        // Like the rating labels, the counter has tab -1, so it takes no focus.
        ControlSpec s = custom("GL_CharCount", {101, 253, 299, 20}, -1, &makeMarkupLabel);
        s.locks = 0;
        s.transparent = true;
        return s;
    }(),
    ratingLabel("ST_Rating", {244, 18, 156, 20}, FontName::System, true),
    ratingLabel("ST_RatingCount", {244, 36, 156, 16}, FontName::SmallSystem, false),
};

using W = Dlg_Review;
// All five stars share the same three handlers. Each handler works out which star it was called
// for from the canvas name via starNumber.
constexpr Binding kBindings[] = {
    on<Event::Paint, &W::Canvas1_Paint>("Canvas1"),
    on<Event::Paint, &W::CV_Star_Paint>("CV_Star_1"),
    on<Event::MouseEnter, &W::CV_Star_MouseEnter>("CV_Star_1"),
    on<Event::MouseDown, &W::CV_Star_MouseDown>("CV_Star_1"),
    on<Event::Paint, &W::CV_Star_Paint>("CV_Star_2"),
    on<Event::MouseEnter, &W::CV_Star_MouseEnter>("CV_Star_2"),
    on<Event::MouseDown, &W::CV_Star_MouseDown>("CV_Star_2"),
    on<Event::Paint, &W::CV_Star_Paint>("CV_Star_3"),
    on<Event::MouseEnter, &W::CV_Star_MouseEnter>("CV_Star_3"),
    on<Event::MouseDown, &W::CV_Star_MouseDown>("CV_Star_3"),
    on<Event::Paint, &W::CV_Star_Paint>("CV_Star_4"),
    on<Event::MouseEnter, &W::CV_Star_MouseEnter>("CV_Star_4"),
    on<Event::MouseDown, &W::CV_Star_MouseDown>("CV_Star_4"),
    on<Event::Paint, &W::CV_Star_Paint>("CV_Star_5"),
    on<Event::MouseEnter, &W::CV_Star_MouseEnter>("CV_Star_5"),
    on<Event::MouseDown, &W::CV_Star_MouseDown>("CV_Star_5"),
    on<Event::Pressed, &W::PB_Cancel_Pressed>("PB_Cancel"),
    on<Event::Pressed, &W::PB_Submit_Pressed>("PB_Submit"),
};

// Colours the window fixes: they stay the same in a dark appearance.
void fixTextColours(QWidget* field) {
    // The placeholder is black at half opacity (alpha 128 of 255), so hints read lighter than
    // typed text on the fixed white background.
    layout::setFixedColor(field, QPalette::Base, QColor(kWhite));
    layout::setFixedColor(field, QPalette::Text, QColor(kBlack));
    layout::setFixedColor(field, QPalette::PlaceholderText, QColor(0, 0, 0, 128));
}

} // namespace

// The same construction order as the new-ticket window: hub, window spec, controls and bindings,
// the controls' Opening handlers, then Event_Opening.
Dlg_Review::Dlg_Review(QWidget* parent)
    : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Movable and modal, with a title bar but no close, minimise or maximise box: "Not yet" and Submit are
    // the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    m_events->runOpening();
    m_events->guard([this] { Event_Opening(); });
}

Dlg_Review::~Dlg_Review() {
    m_events->shutDown();
}

// m_closed is set by keepUnsentReviewAndClose, so a window that has finished but is still waiting
// for deletion is never handed out again.
Dlg_Review* Dlg_Review::ImplicitInstance() {
    static QPointer<Dlg_Review> instance;
    if (!instance || instance->m_closed)
        instance = new Dlg_Review();
    return instance;
}

void Dlg_Review::Layout() {
    applyWindow(this, kWindow);
}

void Dlg_Review::CreateControls() {
    _CreateControls0();
}

void Dlg_Review::_CreateControls0() {
    createControls(this, this, kControls);

    // What the builder leaves to the window: captions and fonts of its own controls, hints, fixed colours.
    const std::pair<QAbstractButton*, QString> captions[] = {
        {PB_Cancel(), SB::kNotYetBtn()},
        {PB_Submit(), SB::kSubmitReviewBtn()},
        {CK_Anonymous(), GS::kAnonymousScoring()},
    };
    // Captions are set before any handler is bound, so setting them fires nothing.
    for (const auto& [button, caption] : captions) {
        button->setText(caption);
        button->setFont(fontFor(FontName::System, 0, false, false, false));
    }
    // This comes after the loop on purpose: it replaces the System font the loop gave the checkbox
    // with the smaller one.
    CK_Anonymous()->setFont(fontFor(FontName::SmallSystem, 0, false, false, false));
    ED_Review()->setFont(fontFor(FontName::System, 0, false, false, false));
    fixTextColours(ED_Review());
    for (QLineEdit* field : {ED_Title(), ED_Name(), ED_Email()})
        fixTextColours(field);
    // The title's hint is the same in every language.
    ED_Title()->setPlaceholderText(QStringLiteral("Title"));
    ED_Name()->setPlaceholderText(GS::kYourName());
    ED_Email()->setPlaceholderText(GS::kEmailAddress());
    // Return goes to Submit only while it is enabled, and that needs a star to be clicked first
    // (EnableSubmitButton).
    PB_Submit()->setDefault(true);
    PB_Submit()->setEnabled(false);
    // The stars are chosen with the mouse only.
    for (Canvas* star : {CV_Star_1(), CV_Star_2(), CV_Star_3(), CV_Star_4(), CV_Star_5()})
        star->setFocusPolicy(Qt::NoFocus);

    // Named so GetRatingData() can find it among the direct children. The request itself is sent
    // from Event_Opening.
    auto* rating = new RatingRequest(this);
    rating->setObjectName(QStringLiteral("GetRatingData"));

    // Handlers are bound only now, so the values above fire none of them.
    bindAll(this, *m_events, kBindings);
    // This is connected before Event_Opening restores the unsent review text. The setPlainText
    // there therefore fires it once and fills the character counter from the start.
    connect(ED_Review(), &QPlainTextEdit::textChanged, m_events,
            [this] { m_events->guard([this] { ED_Review_TextChanged(ED_Review()); }); });
    connect(CK_Anonymous(), &QCheckBox::toggled, m_events,
            [this] { m_events->guard([this] { CK_Anonymous_ValueChanged(CK_Anonymous()); }); });
    connect(rating, &RatingRequest::contentReceived, m_events,
            [this, rating](const QString& url, int status, const QString& content) {
                m_events->guard([&] { GetRatingData_ContentReceived(rating, url, status, content); });
            });
}

Canvas* Dlg_Review::Canvas1() const {
    return control<Canvas>(this, QStringLiteral("Canvas1"));
}
Canvas* Dlg_Review::CV_Star_1() const {
    return control<Canvas>(this, QStringLiteral("CV_Star_1"));
}
Canvas* Dlg_Review::CV_Star_2() const {
    return control<Canvas>(this, QStringLiteral("CV_Star_2"));
}
Canvas* Dlg_Review::CV_Star_3() const {
    return control<Canvas>(this, QStringLiteral("CV_Star_3"));
}
Canvas* Dlg_Review::CV_Star_4() const {
    return control<Canvas>(this, QStringLiteral("CV_Star_4"));
}
Canvas* Dlg_Review::CV_Star_5() const {
    return control<Canvas>(this, QStringLiteral("CV_Star_5"));
}
QLineEdit* Dlg_Review::ED_Title() const {
    return control<QLineEdit>(this, QStringLiteral("ED_Title"));
}
QPlainTextEdit* Dlg_Review::ED_Review() const {
    return control<QPlainTextEdit>(this, QStringLiteral("ED_Review"));
}
QPushButton* Dlg_Review::PB_Cancel() const {
    return control<QPushButton>(this, QStringLiteral("PB_Cancel"));
}
QPushButton* Dlg_Review::PB_Submit() const {
    return control<QPushButton>(this, QStringLiteral("PB_Submit"));
}
QCheckBox* Dlg_Review::CK_Anonymous() const {
    return control<QCheckBox>(this, QStringLiteral("CK_Anonymous"));
}
QLineEdit* Dlg_Review::ED_Name() const {
    return control<QLineEdit>(this, QStringLiteral("ED_Name"));
}
QLineEdit* Dlg_Review::ED_Email() const {
    return control<QLineEdit>(this, QStringLiteral("ED_Email"));
}
HtmlMarkupLabel* Dlg_Review::GL_CharCount() const {
    return control<HtmlMarkupLabel>(this, QStringLiteral("GL_CharCount"));
}
// Searches only direct children, unlike a recursive findChild, and throws NilObject when the
// request is not there.
RatingRequest* Dlg_Review::GetRatingData() const {
    if (auto* request =
            findChild<RatingRequest*>(QStringLiteral("GetRatingData"), Qt::FindDirectChildrenOnly))
        return request;
    throw RuntimeFault(FaultKind::NilObject);
}
QLabel* Dlg_Review::ST_Rating() const {
    return control<QLabel>(this, QStringLiteral("ST_Rating"));
}
QLabel* Dlg_Review::ST_RatingCount() const {
    return control<QLabel>(this, QStringLiteral("ST_RatingCount"));
}

// Does nothing without an application object or when isReviewDue says no. The final true shows the
// window modally over loanWindow.
void Review_ShowIfDue(QWidget* loanWindow) {
    const Main* app = App();
    if (!app || !support::isReviewDue(app->LaunchCount, app->Reviewed))
        return;
    Interface_ShowDialog(Dlg_Review::ImplicitInstance(), loanWindow, true);
}
