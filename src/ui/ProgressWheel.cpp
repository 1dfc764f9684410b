/*
 * Draws eight spokes around the widget's centre and shifts their opacities round by one spoke
 * every 90 ms, so the wheel appears to turn. The timer runs only between show and hide events, so
 * a hidden wheel schedules no repaints.
 */
#include "ui/ProgressWheel.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kSpokes = 8;
}

ProgressWheel::ProgressWheel(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ProgressWheel::showEvent(QShowEvent* event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void ProgressWheel::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    g.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0 - 1;
    const qreal inner = outer * 0.45;
    const QColor base = palette().color(QPalette::WindowText);
    for (int i = 0; i < kSpokes; ++i) {
        QColor c = base;
        // The spoke at m_step is the faintest. With 8 spokes, i == m_step gives alpha 0.2 and the
        // spoke just before it gives 0.2 + 0.8 * 7/7 = 1.0; the others step between in increments
        // of about 0.114.
        c.setAlphaF(0.2 + 0.8 * qreal((i + kSpokes - m_step) % kSpokes) / (kSpokes - 1));
        g.setPen(QPen(c, qMax<qreal>(1.5, side / 9.0), Qt::SolidLine, Qt::RoundCap));
        const qreal a = 2 * M_PI * i / kSpokes;
        g.drawLine(QPointF(std::cos(a) * inner, std::sin(a) * inner),
                   QPointF(std::cos(a) * outer, std::sin(a) * outer));
    }
}
