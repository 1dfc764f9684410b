#include "app/ScreenFit.h"

#include "app/Seams.h"

namespace {

// The right and bottom limits run from the screen's full left and top edges, not from the usable area's, so a
// task bar at the left or top shortens the tested region by its own size.
bool liesOn(const seams::ScreenInfo& s, qint64 x, qint64 y)
{
    return x >= s.available.left() && x < qint64(s.geometry.left()) + s.available.width() &&
           y >= s.available.top() && y < qint64(s.geometry.top()) + s.available.height();
}

// How much of a title bar must show for the user to take hold of it, and its height while it is not known.
constexpr int kTitleBarGrip = 40;
constexpr int kUnknownTitleBar = 20;

qint64 indexAt(const QList<seams::ScreenInfo>& screens, qint64 x, qint64 y)
{
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (liesOn(screens.at(i), x, y))
            return i;
    return 0;
}

} // namespace

qint64 Screen_IndexAt(qint64 x, qint64 y)
{
    return indexAt(seams::screens(), x, y);
}

bool Screen_FitPosition(qint64& left, qint64& top)
{
    const QList<seams::ScreenInfo> screens = seams::screens();
    if (screens.isEmpty())
        return false;
    const seams::ScreenInfo& s = screens.at(indexAt(screens, left, top));
    left = qMax<qint64>(left, s.available.left());
    top = qMax<qint64>(top, s.available.top());
    for (const seams::ScreenInfo& each : screens)
        if (liesOn(each, left, top))
            return true;
    return false;
}

QRect fitTitleBarOnScreen(const QRect& frame, int titleBarHeight)
{
    const QList<seams::ScreenInfo> screens = seams::screens();
    if (screens.isEmpty() || frame.isEmpty())
        return frame;
    const int height = titleBarHeight > 0 ? titleBarHeight : kUnknownTitleBar;
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), qMin(height, frame.height())));
    const int grip = qMin(kTitleBarGrip, frame.width());
    for (const seams::ScreenInfo& s : screens) {
        const QRect shown = s.available & titleBar;
        if (shown.width() >= grip && shown.height() == titleBar.height())
            return frame;
    }
    const QRect area = screens.at(indexAt(screens, frame.left(), frame.top())).available;
    QRect moved = frame;
    moved.moveLeft(qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width())));
    moved.moveTop(qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height())));
    return moved;
}
