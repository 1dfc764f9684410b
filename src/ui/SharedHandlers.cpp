/*
 * Implements the shared paint and command helpers: picture painting through the pictures getters,
 * striped-row painting that asks the list's selection model, and window commands that go through
 * the window's focus widget or the window itself. The picture helpers draw nothing when no picture
 * is available.
 */
#include "ui/SharedHandlers.h"

#include "app/EditMenu.h"
#include "app/Seams.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTableView>
#include <QWidget>

#include <limits>

namespace shared {

namespace {

bool rowSelected(const QTableView* list, qint64 row)
{
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    // Rows outside the int range count as not selected, because the selection model takes an int
    // row. A null list, or one without a selection model, also counts as not selected.
    return selection && row >= 0 && row <= std::numeric_limits<int>::max() &&
           selection->isRowSelected(static_cast<int>(row), QModelIndex());
}

} // namespace

void paintAppIcon(QPainter& g, const QSize& canvasSize, const Picture* appIcon)
{
    const Picture* picture = appIcon ? appIcon : pictures::Icon_App_Default();
    if (!picture)
        return;
    picture->draw(g, QRectF(0, 0, canvasSize.width(), canvasSize.height()));
}

void paintLogo(QPainter& g)
{
    const Picture* picture = seams::darkMode() ? pictures::LogoDorveth_Inverted() : pictures::LogoDorveth();
    if (!picture)
        return;
    picture->draw(g, 0, 0);
}

bool paintStripedRowBackground(const QTableView* list, QPainter& g, qint64 row)
{
    QRgb colour = row % 2 == 0 ? 0xF5F5F5 : 0xFFFFFF;
    if (rowSelected(list, row))
        colour = 0x2E8AF7;
    // The cell's graphics: its clip when the caller set one, else the whole device.
    QRectF cell = g.hasClipping() ? g.clipBoundingRect() : QRectF();
    // A missing or empty clip falls back to the device's full size; with no device either, the
    // rectangle stays empty.
    if (cell.isEmpty() && g.device())
        cell = QRectF(0, 0, g.device()->width(), g.device()->height());
    // The fill runs from the painter's origin to the cell's bottom-right, so an offset clip is
    // still covered, with the clip itself limiting what is painted.
    g.fillRect(QRectF(QPointF(0, 0), cell.bottomRight()), QColor(colour));
    return true;
}

QColor stripedRowTextColour(const QTableView* list, qint64 row)
{
    return QColor(QRgb(rowSelected(list, row) ? 0xFFFFFF : 0x000000));
}

void closeWindowOf(QWidget* control)
{
    if (control && control->window())
        control->window()->close();
}

bool selectAll(QWidget* window)
{
    Edit_SelectAll(window ? window->focusWidget() : nullptr);
    return true;
}

} // namespace shared
