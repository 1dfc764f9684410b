#pragma once
// A drawing surface: an optional backdrop picture at its own size in the top-left corner, then whatever its
// paint handler draws. A missing backdrop draws nothing.

#include <QWidget>

#include <functional>

class Picture;

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    const Picture* backdrop() const { return m_backdrop; }
    void setBackdrop(const Picture* picture);

    // The Paint event: the painter and the area to repaint.
    void setPaintHandler(std::function<void(QPainter&, const QRect&)> handler);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Picture* m_backdrop = nullptr;
    std::function<void(QPainter&, const QRect&)> m_paint;
};
