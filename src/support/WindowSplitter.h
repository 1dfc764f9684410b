#pragma once
// A horizontal divider bar that the user drags up and down. It keeps at least MinBeforeArea pixels of the
// window's content area above its top and MinAfterArea pixels from its top to the content's bottom, and
// reports every move with SplitterMoved. It manages no other control: its window lays out the controls on
// either side.

#include <QWidget>

class WindowSplitter : public QWidget {
    Q_OBJECT
public:
    explicit WindowSplitter(QWidget* parent = nullptr);

    int MinBeforeArea = 0;
    int MinAfterArea = 0;

    // The top nearest to `top` that keeps both minimum areas in a content area `areaHeight` high; when the
    // area is too small for both, the room after the bar wins.
    int clampedTop(int top, int areaHeight) const;

signals:
    // After the bar has moved under the mouse: its new left and top in its parent.
    void SplitterMoved(int left, int top);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_grab = -1; // where in the bar the mouse holds it, -1 while not dragging
};
