/*
 * Builds the resizable page window shared by the licence and version-history windows: a page view
 * over most of it, a Close button with a progress wheel beside it, and the app icon, name and
 * version line in the band below. Each time the window becomes active it calls Event_Activated,
 * which the subclasses use to load their page; the wheel hides once the view reports a finished
 * document. Closing deletes the window and stops any page still loading.
 */
#include "updates/Dlg_WebPage.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "ui/PageView.h"
#include "network/Product.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/ProgressWheel.h"
#include "ui/SharedHandlers.h"
#include "updates/VersionLine.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace layout;

constexpr std::uint8_t kLocksLB = LockLeft | LockBottom;
constexpr std::uint8_t kLocksRB = LockRight | LockBottom;

constexpr WindowSpec kWindow{
    .width = 900,
    .height = 500,
    .minWidth = 600,
    .minHeight = 300,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .resizeable = true,
    .visible = true,
};

QWidget* makePageView(QWidget* window)
{
    return new PageView(window);
}

QWidget* makeButton(QWidget* window)
{
    return new QPushButton(window);
}

// The view starts at 900 by 443, leaving 500 - 443 = 57 pixels below it for the Close button, the
// wheel, the icon and the two labels.
constexpr ControlSpec kControls[] = {
    {.name = "HTML_Viewer", .kind = Kind::Custom, .frame = {0, 0, 900, 443}, .locks = kLocksAll, .tabIndex = 0,
     .create = &makePageView},
    {.name = "PB_Close", .kind = Kind::Custom, .frame = {780, 460, 100, 20}, .locks = kLocksRB, .tabIndex = 1,
     .text = {.catalogue = &texts::kStandardButtons::kCloseBtn}, .create = &makeButton},
    {.name = "Progress_Wheel", .kind = Kind::ProgressWheel, .frame = {752, 463, 16, 16}, .locks = kLocksRB,
     .tabIndex = 2},
    {.name = "Canvas1", .kind = Kind::Canvas, .frame = {9, 456, 32, 32}, .locks = kLocksLB, .tabIndex = 3,
     .tabStop = false, .transparent = true},
    {.name = "StaticText7", .kind = Kind::Label, .frame = {50, 454, 420, 20}, .locks = kLocksLB, .tabIndex = 4,
     .text = {.literal = "Vimbrel"}, .bold = true, .textColor = rgb(0x4F4F4F)},
    {.name = "StaticText4", .kind = Kind::Label, .frame = {50, 472, 420, 20}, .locks = kLocksLB, .tabIndex = 5,
     .text = {.literal = "-"}, .fontSize = 10, .textColor = rgb(0x2D5382)},
};

using W = Dlg_WebPage;
constexpr Binding kBindings[] = {
    on<Event::Pressed, &W::PB_Close_Pressed>("PB_Close"),
    on<Event::Opening, &W::StaticText4_Opening>("StaticText4"),
};

} // namespace

Dlg_WebPage::Dlg_WebPage(const QString& title)
{
    // Each page window is freed when closed, so callers can create one with new and leave it to
    // itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    m_events->runOpening();
    m_events->guard([this] { Event_Opening(); });
    setWindowTitle(title);
}

Dlg_WebPage::~Dlg_WebPage()
{
    m_events->shutDown();
}

void Dlg_WebPage::Show()
{
    Interface_ShowDialog(this, nullptr, false);
}

void Dlg_WebPage::ShowModal()
{
    Interface_ShowDialog(this, nullptr, true);
}

void Dlg_WebPage::Layout()
{
    // The window shows the system's standard background: no colour of its own.
    applyWindow(this, kWindow);
}

void Dlg_WebPage::CreateControls()
{
    _CreateControls0();
}

void Dlg_WebPage::_CreateControls0()
{
    createControls(this, this, kControls);
    QPushButton* close = PB_Close();
    close->setText(texts::kStandardButtons::kCloseBtn());
    close->setFont(fontFor(FontName::System, 0, false, false, false));
    // With autoDefault off and default on, Close is the button that Return presses in this dialog.
    close->setAutoDefault(false);
    close->setDefault(true);

    bindAll(this, *m_events, kBindings);
    PageView* viewer = HTML_Viewer();
    // The hub is the connection's context, so the connection ends with the hub; the handler runs
    // inside the hub's guard.
    connect(viewer, &PageView::documentComplete, m_events, [this, viewer](const QUrl& url) {
        m_events->guard([&] { HTML_Viewer_DocumentComplete(viewer, url); });
    });
    Canvas* icon = Canvas1();
    icon->setPaintHandler([this, icon](QPainter& g, const QRect& area) {
        m_events->guard([&] { Canvas1_Paint(icon, g, area); });
    });
}

PageView* Dlg_WebPage::HTML_Viewer() const
{
    return control<PageView>(this, QStringLiteral("HTML_Viewer"));
}
QPushButton* Dlg_WebPage::PB_Close() const
{
    return control<QPushButton>(this, QStringLiteral("PB_Close"));
}
ProgressWheel* Dlg_WebPage::Progress_Wheel() const
{
    return control<ProgressWheel>(this, QStringLiteral("Progress_Wheel"));
}
Canvas* Dlg_WebPage::Canvas1() const
{
    return control<Canvas>(this, QStringLiteral("Canvas1"));
}
QLabel* Dlg_WebPage::StaticText7() const
{
    return control<QLabel>(this, QStringLiteral("StaticText7"));
}
QLabel* Dlg_WebPage::StaticText4() const
{
    return control<QLabel>(this, QStringLiteral("StaticText4"));
}

void Dlg_WebPage::HTML_Viewer_DocumentComplete(PageView*, const QUrl&)
{
    // findChild gives null instead of failing when the wheel is absent, so a missing wheel is
    // simply skipped.
    if (auto* wheel = findChild<ProgressWheel*>(QStringLiteral("Progress_Wheel")))
        wheel->setVisible(false);
}

void Dlg_WebPage::PB_Close_Pressed(QPushButton* button)
{
    shared::closeWindowOf(button);
}

void Dlg_WebPage::Canvas1_Paint(Canvas* canvas, QPainter& g, const QRect&)
{
    shared::paintAppIcon(g, canvas->size(), App() ? App()->Prefs_AppIcon : nullptr);
}

void Dlg_WebPage::StaticText4_Opening(QLabel* label)
{
    label->setText(versionLine());
}

void Dlg_WebPage::Event_Opening()
{
    shared::doNothing();
}

void Dlg_WebPage::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Runs on every activation, not only the first, so each return to the window calls
    // Event_Activated again; in the two subclasses that loads the page again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_events->guard([this] { Event_Activated(); });
}

void Dlg_WebPage::closeEvent(QCloseEvent* event)
{
    // stop() runs only once the close is accepted; a refused close leaves the page loading.
    QDialog::closeEvent(event);
    // A page still on its way has nobody left to show it to.
    if (event->isAccepted())
        HTML_Viewer()->stop();
}

void Dlg_WebPage::keyPressEvent(QKeyEvent* event)
{
    // A plain Escape is ignored here instead of reaching QDialog, which would reject the dialog;
    // Escape with modifiers is handled as usual.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
