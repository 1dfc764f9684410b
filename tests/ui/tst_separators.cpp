// Separators of the shared menus and of the loan popups: items whose text is "-" are drawn, and sized, as the
// bare line they stand for, never as a heading that shows the dash.

#include "support/TestMain.h"

#include "loan/LoanPopupRows.h"
#include "loan/LoanTables.h"
#include "ui/MenuBar.h"

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include <memory>

namespace {

// Builds the style option for a separator item with the given text, in a fixed 160x24 rectangle;
// initFrom takes the widget's palette, font and state, so the style draws it as it would inside
// that widget.
QStyleOptionMenuItem separatorOption(const QWidget* widget, const QString& text)
{
    QStyleOptionMenuItem option;
    option.initFrom(widget);
    option.menuItemType = QStyleOptionMenuItem::Separator;
    option.text = text;
    option.rect = QRect(0, 0, 160, 24);
    return option;
}

// Draws the separator onto a white image with the widget's own style, so two calls differ only in
// the text passed.
QImage drawnSeparator(const QWidget* widget, const QString& text)
{
    const QStyleOptionMenuItem option = separatorOption(widget, text);
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget->style()->drawControl(QStyle::CE_MenuItem, &option, &painter, widget);
    return image;
}

// Asks the style for the item's size from the same 0x2 contents each time, so only the text can
// change the result.
QSize separatorSize(const QWidget* widget, const QString& text)
{
    const QStyleOptionMenuItem option = separatorOption(widget, text);
    return widget->style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(0, 2), widget);
}

} // namespace

class tst_Separators : public QObject {
    Q_OBJECT
private slots:
    void drawnAsBareLine_data();
    void drawnAsBareLine();
};

void tst_Separators::drawnAsBareLine_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("File menu") << "menu";
    QTest::newRow("period popup") << "popup";
}

void tst_Separators::drawnAsBareLine()
{
    QFETCH(QString, where);
    // Owns the combo box in the popup row; the menu row's widget belongs to the shared menu bar.
    std::unique_ptr<QComboBox> popup;
    QPointer<QWidget> widget;
    if (where == QLatin1String("menu")) {
        widget = MenuBar_Shared().menu(QStringLiteral("FileMenu"));
    } else {
        popup = std::make_unique<QComboBox>();
        loan::fillChoicePopup(popup.get(), loan::periodRows());
        // Confirms the period rows put a separator at row 6 before the drawing is compared.
        QVERIFY(loan::isSeparatorRow(popup.get(), 6));
        widget = popup.get();
    }
    QVERIFY(widget);

    const QString dash = QString::fromLatin1(loan::kSeparatorText);
    // An identical image and size with the separator text and with no text show that the dash is
    // neither drawn nor measured.
    QCOMPARE(drawnSeparator(widget, dash), drawnSeparator(widget, QString()));
    QCOMPARE(separatorSize(widget, dash), separatorSize(widget, QString()));
}

VIMBREL_TEST_MAIN(tst_Separators)
#include "tst_separators.moc"
