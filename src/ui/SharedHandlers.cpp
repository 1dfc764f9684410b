#include "ui/SharedHandlers.h"

#include "app/EditMenu.h"
#include "app/Seams.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"

#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace shared {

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
