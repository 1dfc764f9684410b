// The knowledge-base window's layout tables, construction, window events and single instance.

#include "support/Dlg_Tickets.h"

#include "loan/ListCellDelegate.h"
#include "ui/PageView.h"
#include "support/PagePanel.h"
#include "support/WindowSplitter.h"
#include "texts/Texts.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/SharedHandlers.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace layout;

// The minimum equals the starting size, so the window can grow from 600 by 600 but never shrink
// below it.
constexpr WindowSpec kWindow{
    .width = 600,
    .height = 600,
    .minWidth = 600,
    .minHeight = 600,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .title = &texts::kStandardButtons::kHelpBtn,
    .resizeable = true,
    .visible = true,
};

// Finds the panel by object name, so it returns nullptr until the kOnWindow entry has been
// created; page indices count from 0, so "page 1" in the layout comments is index 0.
QWidget* pageOf(QWidget* window, int index)
{
    auto* panel = window->findChild<PagePanel*>(QStringLiteral("PagePanel1"));
    return panel ? panel->page(index) : nullptr;
}

// A new control of class T on a page of the window's page panel; nullptr without the panel.
template <class T> T* onPage(QWidget* window, int index)
{
    QWidget* page = pageOf(window, index);
    return page ? new T(page) : nullptr;
}

QWidget* makePagePanel(QWidget* window)
{
    // Two pages: index 0 holds the visible controls and index 1 the spare viewer.
    return new PagePanel(window, 2);
}

QWidget* makeSpareViewer(QWidget* window)
{
    return onPage<PageView>(window, 1);
}

QWidget* makeProgressBar(QWidget* window)
{
    // No maximum: the bar shows that something is under way, never how much of it.
    auto* bar = onPage<QProgressBar>(window, 0);
    if (bar) {
        bar->setRange(0, 0);
        bar->setTextVisible(false);
    }
    return bar;
}

QWidget* makeSplitter(QWidget* window)
{
    auto* splitter = onPage<WindowSplitter>(window, 0);
    if (splitter) {
        // Interface_Resized keeps MinAfterArea between the divider and the window's bottom edge.
        // At a height of 600 the limit is 350, so the starting divider at 272 stays put.
        splitter->MinBeforeArea = 250;
        splitter->MinAfterArea = 250;
    }
    return splitter;
}

QWidget* makeButton(QWidget* window)
{
    auto* button = onPage<QPushButton>(window, 0);
    if (button)
        button->setAutoDefault(false);
    return button;
}

QWidget* makeViewer(QWidget* window)
{
    return onPage<PageView>(window, 0);
}

constexpr ControlSpec custom(const char* name, Frame frame, std::uint8_t locks, int tab,
                             QWidget* (*create)(QWidget*), bool tabStop = true)
{
    // Custom controls are built by their create callback; the page panel alone passes tabStop
    // false.
    ControlSpec s = control(name, Kind::Custom, frame, tab);
    s.locks = locks;
    s.tabStop = tabStop;
    s.create = create;
    return s;
}

constexpr ControlSpec articleList()
{
    // The frame fits the gap rules in the geometry file: the list's bottom at 270 is 2 above the
    // divider at 272, and the viewer's top at 292 is 272 plus the divider's 17 plus 3. Its height
    // of 251 is 600 minus 292 minus 57.
    ControlSpec s = control("LB_KnowledgeBase", Kind::ListBox, {20, 20, 560, 250}, 4);
    s.locks = kLocksLTR;
    s.list.columnCount = 3;
    s.list.columnWidths = "*,30,30";
    s.list.header = false;
    s.list.headingIndex = -1;
    s.list.verticalScrollbar = true;
    s.list.horizontalScrollbar = false;
    s.list.defaultRowHeight = 20;
    return s;
}

// The page panel covers the window and reaches 15 pixels below its bottom edge; page 2 (the spare viewer)
// never shows. Everything else stands on page 1.
constexpr ControlSpec kOnWindow[] = {
    custom("PagePanel1", {0, 0, 600, 615}, kLocksAll, 5, &makePagePanel, false),
};
constexpr ControlSpec kOnPage2[] = {
    custom("HTMLViewer_Spare", {0, 0, 600, 600}, kLocksAll, 0, &makeSpareViewer),
};
constexpr ControlSpec kOnPage1[] = {
    custom("Progress_Bar", {20, 0, 560, 20}, kLocksLTR, 0, &makeProgressBar),
    custom("Window_Splitter", {0, 272, 600, 17}, kLocksLTR, 1, &makeSplitter),
    custom("PB_Contact", {453, 560, 127, 20}, LockRight | LockBottom, 2, &makeButton),
    custom("HTMLViewer_Ticket", {20, 292, 560, 251}, kLocksAll, 3, &makeViewer),
    articleList(),
};

using W = Dlg_Tickets;
// Handlers are matched to controls by name, so bindAll must run after every control above exists.
constexpr Binding kBindings[] = {
    on<Event::Pressed, &W::PB_Contact_Pressed>("PB_Contact"),
    on<Event::PaintCellText, &W::LB_KnowledgeBase_PaintCellText>("LB_KnowledgeBase"),
};

} // namespace

Dlg_Tickets::Dlg_Tickets(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // An ordinary window beside the loan windows, not a dialog over one of them.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The hub must exist before the controls are made, because the list's delegate and every
    // handler wrapper use it.
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    m_events->runOpening();
    // Event_Opening restores the stored geometry and starts the article list request, so it runs
    // only after all controls exist.
    m_events->guard([this] { Event_Opening(); });
}

Dlg_Tickets::~Dlg_Tickets()
{
    m_events->shutDown();
}

Dlg_Tickets* Dlg_Tickets::ImplicitInstance()
{
    static QPointer<Dlg_Tickets> instance;
    // With WA_DeleteOnClose the window is deleted after closing, which nulls the QPointer.
    // m_closed covers the moment between closeEvent and that deletion, when the pointer is still
    // set.
    if (!instance || instance->m_closed)
        instance = new Dlg_Tickets();
    return instance;
}

void Dlg_Tickets::Layout()
{
    applyWindow(this, kWindow);
}

void Dlg_Tickets::CreateControls()
{
    _CreateControls0();
}

void Dlg_Tickets::_CreateControls0()
{
    createControls(this, this, kOnWindow);
    PagePanel* panel = PagePanel1();
    // Pages are sized to the panel before their controls are made, so controls locked to the page
    // edges start from the page's real size.
    panel->fitPages();
    createControls(this, panel->page(1), kOnPage2);
    createControls(this, panel->page(0), kOnPage1);
    PB_Contact()->setText(texts::StandardMenus::kHelpSupportMenu());
    PB_Contact()->setDefault(true);

    QTableView* list = LB_KnowledgeBase();
    // The delegate gets the hub, which the PaintCellText binding and the background painter added
    // below reach the list through.
    list->setItemDelegate(new loan::ListCellDelegate(list, m_events));
    list->setIconSize(QSize(16, 16));

    // Handlers are bound only now, so the values above fire none of them.
    bindAll(this, *m_events, kBindings);
    m_events->addPaintCellBackground(list, [list](QPainter& g, qint64 row, qint64) {
        return shared::paintStripedRowBackground(list, g, row);
    });
    // m_events is the context object, so these connections end when the hub is destroyed.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, m_events,
            [this, list] { m_events->guard([&] { LB_KnowledgeBase_SelectionChanged(list); }); });
    connect(Window_Splitter(), &WindowSplitter::SplitterMoved, m_events,
            [this] { m_events->guard([this] { Interface_SplitterHasMoved(); }); });
}

PagePanel* Dlg_Tickets::PagePanel1() const
{
    return control<PagePanel>(this, QStringLiteral("PagePanel1"));
}
PageView* Dlg_Tickets::HTMLViewer_Spare() const
{
    return control<PageView>(this, QStringLiteral("HTMLViewer_Spare"));
}
QProgressBar* Dlg_Tickets::Progress_Bar() const
{
    return control<QProgressBar>(this, QStringLiteral("Progress_Bar"));
}
WindowSplitter* Dlg_Tickets::Window_Splitter() const
{
    return control<WindowSplitter>(this, QStringLiteral("Window_Splitter"));
}
QPushButton* Dlg_Tickets::PB_Contact() const
{
    return control<QPushButton>(this, QStringLiteral("PB_Contact"));
}
PageView* Dlg_Tickets::HTMLViewer_Ticket() const
{
    return control<PageView>(this, QStringLiteral("HTMLViewer_Ticket"));
}
QTableView* Dlg_Tickets::LB_KnowledgeBase() const
{
    return control<QTableView>(this, QStringLiteral("LB_KnowledgeBase"));
}

void Dlg_Tickets::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives both when the window gains activation and when it loses it; only
    // gaining it resizes the Contact button to fit its caption.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_events->guard([this] { Event_Activated(); });
}

void Dlg_Tickets::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, so height() is already the new height when the divider rule
    // checks it.
    QDialog::resizeEvent(event);
    m_events->guard([this] { Interface_Resized(); });
}

void Dlg_Tickets::closeEvent(QCloseEvent* event)
{
    // State is saved while the frame still has its shown geometry. m_closed is set before the
    // window is deleted, so ImplicitInstance makes a new window instead of returning this closing
    // one.
    m_events->guard([this] { Interface_SaveState(); });
    m_closed = true;
    QDialog::closeEvent(event);
}

void Dlg_Tickets::keyPressEvent(QKeyEvent* event)
{
    // A document window: Escape closes nothing. Return still presses the default button.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    // QDialog::keyPressEvent would reject the dialog on Escape; returning before it keeps the
    // window open.
    QDialog::keyPressEvent(event);
}
