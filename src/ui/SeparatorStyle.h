#pragma once
// Menus and popups mark a separator with an item whose text is "-". Styles such as Fusion draw a separator's
// text as a section heading, which would show a stray dash beside the line; this style draws the bare line.

#include <QProxyStyle>

class SeparatorStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

    // The one instance, over the application's style; the application owns it.
    static QStyle* shared();
};
