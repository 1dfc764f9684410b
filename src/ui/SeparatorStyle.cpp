/*
 * Intercepts the drawing and sizing of menu items. For a separator item that carries text, it
 * hands the base style a copy of the option with the text cleared, so the separator is both laid
 * out and painted as a bare line. Every other element and option goes to the proxied style
 * unchanged. shared() makes a single instance over a fresh copy of the application's current
 * style.
 */
#include "ui/SeparatorStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

// The option without a separator's text; nullptr when the option is not a separator item.
const QStyleOption* withoutSeparatorText(const QStyleOption* option, QStyleOptionMenuItem& copy)
{
    // qstyleoption_cast gives nullptr for options of another type, so non-menu options pass
    // through as they are.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || item->menuItemType != QStyleOptionMenuItem::Separator || item->text.isEmpty())
        return nullptr;
    copy = *item;
    copy.text.clear();
    return &copy;
}

} // namespace

void SeparatorStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QStyleOptionMenuItem copy;
    const QStyleOption* plain = element == CE_MenuItem ? withoutSeparatorText(option, copy) : nullptr;
    QProxyStyle::drawControl(element, plain ? plain : option, painter, widget);
}

QSize SeparatorStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const
{
    QStyleOptionMenuItem copy;
    // Sizing must use the same stripped option as drawing, or the item's height would still make
    // room for the heading text.
    const QStyleOption* plain = type == CT_MenuItem ? withoutSeparatorText(option, copy) : nullptr;
    return QProxyStyle::sizeFromContents(type, plain ? plain : option, size, widget);
}

QStyle* SeparatorStyle::shared()
{
    static QPointer<SeparatorStyle> style;
    if (!style) {
        // A new style of the same name, not the application's own style object, becomes the base
        // that the proxy owns.
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        style = new SeparatorStyle(base); // takes base
        style->setParent(qApp);
    }
    return style;
}
