#pragma once
// A pair of small arrow buttons, up above down, that step a value kept elsewhere (a field beside them). They
// never take the focus, so the field keeps it while the user clicks them.

#include <QWidget>

class QToolButton;

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {13, 23}; }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void upPressed();
    void downPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
