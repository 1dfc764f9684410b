/*
 * Sets a frame to a horizontal-line shape with a sunken shadow, so the style draws it as an etched
 * divider.
 */
#pragma once
// A thin horizontal rule.

#include <QFrame>

class SeparatorLine : public QFrame {
    Q_OBJECT
public:
    explicit SeparatorLine(QWidget* parent = nullptr)
        : QFrame(parent)
    {
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Sunken);
    }
};
