// The new-ticket window's layout tables, construction and single instance.

#include "support/Dlg_NewTicket.h"

#include "support/SMTPSocket.h"
#include "texts/Texts.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/PasteCopyArea.h"
#include "ui/SeparatorLine.h"
#include "ui/SharedHandlers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

using namespace layout;
namespace GS = texts::GenericStrings;
namespace SB = texts::kStandardButtons;

// At this default size the widest controls end at x 512 and the buttons at y 585, which leaves 20
// pixels free on the right and at the bottom. The window cannot be made smaller than 500 by 600.
constexpr WindowSpec kWindow{
    .width = 532,
    .height = 605,
    .minWidth = 500,
    .minHeight = 600,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .literalTitle = "Untitled",
    .resizeable = true,
    .visible = true,
};

// White fields with black text in light and dark appearance alike.
constexpr ControlSpec textField(const char* name, Frame frame, int tab)
{
    // Builds on the generic spec from control() and changes only the two colours, so the name,
    // frame and tab order come through as passed.
    ControlSpec s = control(name, Kind::TextField, frame, tab);
    s.backgroundColor = rgb(0xFFFFFF);
    s.textColor = rgb(0x000000);
    return s;
}

// Here enabled defaults to true. Only PB_Submit passes false, so Send starts disabled until
// EnableSubmitButton finds every field filled and a severity chosen.
constexpr ControlSpec custom(const char* name, Frame frame, int tab, QWidget* (*create)(QWidget*),
                             bool enabled = true)
{
    ControlSpec s = control(name, Kind::Custom, frame, tab);
    s.enabled = enabled;
    s.create = create;
    return s;
}

// With Tab changing focus, Tab leaves the message for the buttons instead of typing a tab
// character. The vertical scroll bar is always on, so the text width stays the same when the
// message grows past the area. Base and text colours are fixed to white and black, like the
// textField fields.
QWidget* makeMessageArea(QWidget* window)
{
    auto* area = new PasteCopyArea<QTextEdit>(window);
    area->setTabChangesFocus(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout::setFixedColor(area, QPalette::Base, QColor(QRgb(0xFFFFFF)));
    layout::setFixedColor(area, QPalette::Text, QColor(QRgb(0x000000)));
    return area;
}

// With autoDefault off, a button that takes focus does not become the default, so Return stays
// with PB_Submit, which is made the default in _CreateControls0.
QWidget* makeButton(QWidget* window)
{
    auto* button = new QPushButton(window);
    button->setAutoDefault(false);
    return button;
}

// Every control keeps its place and size when the window is resized (locked left and top).
constexpr ControlSpec kControls[] = {
    textField("ED_Name", {20, 20, 240, 22}, 0),
    textField("ED_Email", {272, 20, 240, 22}, 1),
    textField("ED_Subject", {20, 86, 492, 22}, 3),
    control("Separator1", Kind::Separator, {20, 124, 492, 4}, 4),
    custom("ED_Message", {20, 143, 492, 402}, 5, &makeMessageArea),
    custom("PB_Submit", {420, 565, 92, 20}, 6, &makeButton, false),
    custom("PB_Cancel", {319, 565, 92, 20}, 7, &makeButton),
    control("Popup_Severity", Kind::PopupMenu, {20, 54, 492, 20}, 8),
};

using W = Dlg_NewTicket;
// Popup_Severity's Opening handler fills the severity rows; it runs from runOpening in the
// constructor. Text changes, Cancel and the socket's signals are connected directly in
// _CreateControls0.
constexpr Binding kBindings[] = {
    on<Event::Pressed, &W::PB_Submit_Pressed>("PB_Submit"),
    on<Event::SelectionChanged, &W::Popup_Severity_SelectionChanged>("Popup_Severity"),
    on<Event::Opening, &W::Popup_Severity_Opening>("Popup_Severity"),
};

} // namespace

// The order matters. The hub must exist before CreateControls binds to it. The controls' Opening
// handlers, which fill the popup, run before the window's own Event_Opening, which places the
// buttons.
Dlg_NewTicket::Dlg_NewTicket(QWidget* parent)
    : QDialog(parent)
{
    // A closed window deletes itself, and the QPointer in ImplicitInstance then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    m_events->runOpening();
    // Placing the buttons needs the captions set in _CreateControls0, because each button's width
    // comes from its caption.
    m_events->guard([this] { Event_Opening(); });
}

Dlg_NewTicket::~Dlg_NewTicket()
{
    // The controls are children that the QObject base deletes only after this body has run, so
    // shutDown still sees them alive.
    m_events->shutDown();
}

// Two cases give a new window: the QPointer is null after the window is deleted, or m_closed is
// set between done() and that deletion. An example of the second: right after an accepted ticket
// calls close(), this already returns a fresh, empty window.
Dlg_NewTicket* Dlg_NewTicket::ImplicitInstance()
{
    static QPointer<Dlg_NewTicket> instance;
    if (!instance || instance->m_closed)
        instance = new Dlg_NewTicket();
    return instance;
}

void Dlg_NewTicket::Layout()
{
    applyWindow(this, kWindow);
}

void Dlg_NewTicket::CreateControls()
{
    _CreateControls0();
}

void Dlg_NewTicket::_CreateControls0()
{
    // Each spec in kControls becomes a child named after it. The accessors below find the controls
    // by these names.
    createControls(this, this, kControls);
    ED_Name()->setPlaceholderText(GS::kYourName());
    ED_Email()->setPlaceholderText(GS::kEmailAddress());
    ED_Subject()->setPlaceholderText(GS::kSubject());
    PB_Submit()->setText(SB::kSendBtn());
    PB_Submit()->setDefault(true);
    PB_Cancel()->setText(SB::kCancelBtn());

    // The socket is parented to the window and named, so SMTP_Socket() can find it by name.
    auto* socket = new SMTPSocket(this);
    socket->setObjectName(QStringLiteral("SMTP_Socket"));

    // Handlers are bound only now, so the values above fire none of them.
    bindAll(this, *m_events, kBindings);
    // The three line fields and the message area all run Field_TextChanged, so any edit re-checks
    // whether Send may be enabled.
    for (QLineEdit* field : {ED_Name(), ED_Email(), ED_Subject()})
        connect(field, &QLineEdit::textChanged, m_events, [this] { m_events->guard([this] { Field_TextChanged(); }); });
    connect(ED_Message(), &QTextEdit::textChanged, m_events,
            [this] { m_events->guard([this] { Field_TextChanged(); }); });
    connect(PB_Cancel(), &QPushButton::clicked, m_events,
            [this] { m_events->guard([this] { shared::closeWindowOf(PB_Cancel()); }); });
    connect(socket, &SMTPSocket::MailSent, m_events,
            [this, socket] { m_events->guard([&] { SMTP_Socket_MailSent(socket); }); });
    connect(socket, &SMTPSocket::ServerError, m_events,
            [this, socket](int code, const QString& message, const QString& mail) {
                m_events->guard([&] { SMTP_Socket_ServerError(socket, code, message, mail); });
            });
}

QLineEdit* Dlg_NewTicket::ED_Name() const
{
    return control<QLineEdit>(this, QStringLiteral("ED_Name"));
}
QLineEdit* Dlg_NewTicket::ED_Email() const
{
    return control<QLineEdit>(this, QStringLiteral("ED_Email"));
}
QLineEdit* Dlg_NewTicket::ED_Subject() const
{
    return control<QLineEdit>(this, QStringLiteral("ED_Subject"));
}
SeparatorLine* Dlg_NewTicket::Separator1() const
{
    return control<SeparatorLine>(this, QStringLiteral("Separator1"));
}
QTextEdit* Dlg_NewTicket::ED_Message() const
{
    return control<QTextEdit>(this, QStringLiteral("ED_Message"));
}
QPushButton* Dlg_NewTicket::PB_Submit() const
{
    return control<QPushButton>(this, QStringLiteral("PB_Submit"));
}
QPushButton* Dlg_NewTicket::PB_Cancel() const
{
    return control<QPushButton>(this, QStringLiteral("PB_Cancel"));
}
// Unlike the control accessors, this does a plain findChild, which by default searches all
// descendants, and throws NilObject itself.
SMTPSocket* Dlg_NewTicket::SMTP_Socket() const
{
    auto* socket = findChild<SMTPSocket*>(QStringLiteral("SMTP_Socket"));
    if (!socket)
        throw RuntimeFault(FaultKind::NilObject);
    return socket;
}
QComboBox* Dlg_NewTicket::Popup_Severity() const
{
    return control<QComboBox>(this, QStringLiteral("Popup_Severity"));
}

void Dlg_NewTicket::reject()
{
    // PB_Submit_Pressed sets m_posting around the post. In that time Escape and the close button
    // do nothing, so the window stays open until the reply has been handled.
    if (m_posting)
        return;
    QDialog::reject();
}

void Dlg_NewTicket::done(int result)
{
    // Every ending (accept, reject, close) passes here. m_closed therefore marks the window as
    // finished for ImplicitInstance and PB_Submit_Pressed even before it is deleted.
    m_closed = true;
    QDialog::done(result);
}
