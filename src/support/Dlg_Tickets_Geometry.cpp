// The knowledge-base window's geometry: the layout around the divider, the divider pushed up by the window's
// bottom edge, the Contact button sized to its caption, and the frame and divider stored on closing and
// restored on opening.

#include "support/Dlg_Tickets.h"

#include "app/DialogLayout.h"
#include "app/Main.h"
#include "app/ScreenFit.h"
#include "app/Seams.h"
#include "ui/PageView.h"
#include "support/WindowSplitter.h"

#include <QApplication>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kListGap = 2;      // between the list's bottom and the divider's top
constexpr int kViewerGap = 3;    // between the divider's bottom and the viewer's top
constexpr int kButtonBand = 57;  // from the viewer's bottom to the window's bottom edge
constexpr int kCaptionExtra = 40;
constexpr int kButtonMargin = 20;

Main& app()
{
    Main* main = App();
    if (!main)
        throw RuntimeFault(FaultKind::NilObject);
    return *main;
}

// Stored values come from a file: keep them within what a window can take.
int coordinate(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

QSize frameExtraOf(const QWidget* window)
{
    return window->frameGeometry().size() - window->geometry().size();
}

// What the title bar and borders add to the content size. Before this window is first shown its frame is
// not known, but the loan window whose Help button opened it has the same decoration.
QSize frameExtra(const QWidget* window)
{
    if (window->isVisible())
        return frameExtraOf(window);
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows)
        if (other != window && other->isVisible() && other->windowType() == Qt::Window)
            return frameExtraOf(other);
    return QSize(0, 0);
}

// A hidden window hears of its controls' new sizes only when it is first shown, which would leave the locks
// of every control measured against the old sizes. Delivering those events now, parents first, as showing
// would, lets the locks follow at once.
void deliverPendingGeometry(QWidget* widget)
{
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent moved(widget->pos(), widget->pos());
        QCoreApplication::sendEvent(widget, &moved);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
    }
    const auto children = widget->children();
    for (QObject* child : children)
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            deliverPendingGeometry(w);
}

} // namespace

void Dlg_Tickets::Interface_SplitterHasMoved()
{
    const WindowSplitter* splitter = Window_Splitter();
    const int d = splitter->y();
    QTableView* list = LB_KnowledgeBase();
    list->setGeometry(list->x(), list->y(), list->width(), d - list->y() - kListGap);
    QWidget* viewer = HTMLViewer_Ticket();
    const int viewerTop = d + splitter->height() + kViewerGap;
    viewer->setGeometry(viewer->x(), viewerTop, viewer->width(), height() - viewerTop - kButtonBand);
}

void Dlg_Tickets::Interface_Resized()
{
    WindowSplitter* splitter = Window_Splitter();
    const int limit = height() - splitter->MinAfterArea;
    if (splitter->y() > limit) {
        splitter->move(splitter->x(), limit);
        Interface_SplitterHasMoved();
    }
}

void Dlg_Tickets::Event_Activated()
{
    QPushButton* button = PB_Contact();
    const QFont font = button->font();
    const qint64 measured =
        Interface_GetTextWidth(button->text(), font.family(), static_cast<qint64>(font.pointSizeF()), false);
    const int w = coordinate(measured + kCaptionExtra);
    button->setGeometry(width() - w - kButtonMargin, button->y(), w, button->height());
}

void Dlg_Tickets::Interface_SaveState()
{
    Main& main = app();
    const QRect frame = frameGeometry();
    main.Prefs_KnowledgeBaseWindow_Top = frame.top();
    main.Prefs_KnowledgeBaseWindow_Left = frame.left();
    main.Prefs_KnowledgeBaseWindow_Width = frame.width();
    main.Prefs_KnowledgeBaseWindow_Height = frame.height();
    main.Prefs_KnowledgeBaseWindow_Splitter_Top = Window_Splitter()->y();
    main.Prefs_Save();
}

void Dlg_Tickets::Interface_RestoreState()
{
    Main& main = app();
    qint64 left = main.Prefs_KnowledgeBaseWindow_Left;
    qint64 top = main.Prefs_KnowledgeBaseWindow_Top;
    // A place on no screen leaves the window where and as large as its layout makes it.
    if (Screen_FitPosition(left, top)) {
        qint64 frameWidth = std::max<qint64>(main.Prefs_KnowledgeBaseWindow_Width, minimumWidth());
        qint64 frameHeight = std::max<qint64>(main.Prefs_KnowledgeBaseWindow_Height, minimumHeight());
        const QList<seams::ScreenInfo> screens = seams::screens();
        const qint64 index = Screen_IndexAt(left, top);
        if (index >= 0 && index < screens.size()) {
            const QRect available = screens.at(index).available;
            if (available.height() < height())
                frameHeight = minimumHeight();
            if (available.width() < width())
                frameWidth = minimumWidth();
        }
        // The stored size is the frame's: the content gets what the title bar and borders leave of it.
        const QSize extra = frameExtra(this);
        move(coordinate(left), coordinate(top));
        resize(coordinate(frameWidth - extra.width()), coordinate(frameHeight - extra.height()));
        main.Prefs_KnowledgeBaseWindow_Top = top;
        main.Prefs_KnowledgeBaseWindow_Left = left;
        main.Prefs_KnowledgeBaseWindow_Width = frameWidth;
        main.Prefs_KnowledgeBaseWindow_Height = frameHeight;
    }
    // The window's own pending resize runs the resize rule; it must run before the stored divider is placed,
    // or it would push a divider stored below the kept room up at once, though the window was never resized.
    deliverPendingGeometry(this);
    if (main.Prefs_KnowledgeBaseWindow_Splitter_Top != 0) {
        // The divider goes where it was stored, also below the minimum area a resize keeps (the next resize
        // pushes it up). Only one so low that the viewer would end above its own top is placed as a resize
        // would place it.
        WindowSplitter* splitter = Window_Splitter();
        int top = coordinate(main.Prefs_KnowledgeBaseWindow_Splitter_Top);
        if (top > height() - splitter->height() - kViewerGap - kButtonBand)
            top = height() - splitter->MinAfterArea;
        splitter->move(splitter->x(), top);
        Interface_SplitterHasMoved();
        // The controls just laid out around the divider; the window's own size has not changed.
        deliverPendingGeometry(this);
    }
}
