/*
 * Implements a toolbar action whose style code decides which widget a toolbar builds for it. The
 * space, flexible-space and rule codes get a spacing widget, and every other code gets the
 * toolbar's own tool button. A style change is announced through styleChanged so the owner can
 * rebuild its widgets. Setting a picture replaces the action's icon with one drawn from that
 * picture.
 */
#include "ui/ToolbarItem.h"

#include "ui/Picture.h"

#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace {

class SpacingWidget : public QWidget {
public:
    SpacingWidget(QWidget* parent, bool flexible, bool rule)
        : QWidget(parent)
        , m_flexible(flexible)
        , m_rule(rule)
    {
        // Only a flexible item expands to take leftover toolbar width; the others keep their size
        // hint's width.
        setSizePolicy(flexible ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return {m_flexible ? 24 : 12, 16}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_rule)
            return;
        QPainter g(this);
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(0.25);
        g.setPen(QPen(c, 1));
        // A flexible item draws its rule at the end, next to the group it separates.
        const int x = m_flexible ? width() - 6 : width() / 2;
        const int margin = height() / 6;
        g.drawLine(x, margin, x, height() - margin);
    }

private:
    bool m_flexible;
    bool m_rule;
};

} // namespace

ToolbarItem::ToolbarItem(QObject* parent)
    : QWidgetAction(parent)
{
}

void ToolbarItem::setButtonStyle(int style)
{
    // This is set before the equality check and never cleared. An item once made a flexible space
    // therefore keeps stretching after it becomes a rule.
    if (style == FlexibleSpace)
        m_flexible = true;
    // An unchanged code emits nothing, so the owner does not rebuild for it.
    if (m_style == style)
        return;
    m_style = style;
    emit styleChanged(this);
}

void ToolbarItem::setPicture(const Picture* picture)
{
    m_picture = picture;
    setIcon(picture ? picture->icon() : QIcon());
}

QWidget* ToolbarItem::createWidget(QWidget* parent)
{
    switch (m_style) {
    case Space:
        return new SpacingWidget(parent, false, false);
    case FlexibleSpace:
        return new SpacingWidget(parent, true, false);
    case Rule:
        return new SpacingWidget(parent, m_flexible, true);
    default:
        return nullptr; // a plain tool button
    }
}
