/*
 * Builds the two arrow buttons as children and passes their clicks on as upPressed and
 * downPressed; resizeEvent splits the widget's height between them.
 */
#include "ui/UpDownArrows.h"

#include <QToolButton>

namespace {

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

} // namespace

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent)
    , m_up(arrowButton(this, Qt::UpArrow))
    , m_down(arrowButton(this, Qt::DownArrow)) {
    setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, &UpDownArrows::upPressed);
    connect(m_down, &QToolButton::clicked, this, &UpDownArrows::downPressed);
}

void UpDownArrows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At the 13 by 23 size hint the up button gets 23 / 2 = 11 pixels and the down button the
    // remaining 12, starting at y 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}
