#pragma once
// One item of a window toolbar: a push button with caption and icon, or a spacing item. Its objectName is the
// item's name. How each style code is drawn:
//   0  push button (icon above caption)
//   1  a thin vertical rule (a spacing item keeps its space around it)
//   5  fixed space
//   6  flexible space (takes what the toolbar has left)

#include <QWidgetAction>

class Picture;

class ToolbarItem : public QWidgetAction {
    Q_OBJECT
public:
    enum : int { PushButton = 0, Rule = 1, Space = 5, FlexibleSpace = 6 };

    explicit ToolbarItem(QObject* parent = nullptr);

    int buttonStyle() const { return m_style; }
    void setButtonStyle(int style);

    // The item's picture (shared; nullptr for none). A missing picture leaves the button without an icon.
    const Picture* picture() const { return m_picture; }
    void setPicture(const Picture* picture);

signals:
    void styleChanged(ToolbarItem* item);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    int m_style = PushButton;
    bool m_flexible = false; // was made a flexible space, keeps stretching when drawn as a rule
    const Picture* m_picture = nullptr;
};
