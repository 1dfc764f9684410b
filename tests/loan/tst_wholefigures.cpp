// A figure too wide for its field or list cell is never shown as another figure: it is shown whole in a smaller
// size of its font, or, when not even the smallest readable size holds it, from its start with a cut mark.

#include "support/TestMain.h"

#include "app/Main.h"
#include "loan/ListCellDelegate.h"
#include "ui/Dlg_Loan.h"
#include "ui/LayoutBuilder.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTableView>

#include <memory>

namespace {

using Align = loan::ListCellDelegate::Alignment;

const QString kEllipsis = QString(QChar(0x2026));

QFont smallSystemFont()
{
    return layout::fontFor(layout::FontName::SmallSystem, 0, false, false, false);
}

int widthIn(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// Sets a text into a field as the program does and checks the size it is shown in: "own", "smaller", or "cut"
// (the smallest size, from its start with a mark).
void setAndVerifyShown(QLineEdit* edit, const QString& text, const QString& size)
{
    edit->setText(text);
    QCOMPARE(edit->text(), text);
    if (size == QLatin1String("cut")) {
        QCOMPARE(edit->font().pointSizeF(), 6.0);
        QCOMPARE(edit->cursorPosition(), 0); // its start shows
    } else {
        QCOMPARE(edit->font().pointSizeF() < smallSystemFont().pointSizeF(), size == QLatin1String("smaller"));
    }
}

} // namespace

class tst_WholeFigures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_app.reset(App_Bootstrap()); }
    void cleanupTestCase() { m_app.reset(); }

    void fields_data();
    void fields();
    void dateFields_data();
    void dateFields();
    void cells_data();
    void cells();

private:
    std::unique_ptr<Main> m_app;
};

void tst_WholeFigures::fields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("size"); // "own", "smaller", or "cut": the smallest, from its start with a mark
    QTest::newRow("payment that fits") << "ImportePlazoField" << "1,234.57" << "own";
    QTest::newRow("payment of 632,068,023.49") << "ImportePlazoField" << "632,068,023.49" << "smaller";
    QTest::newRow("amount of a billion") << "ImportePrestadoField" << "1,000,000,000.00" << "smaller";
    QTest::newRow("payment too wide at any size") << "ImportePlazoField" << "21,888,308,883,313.03" << "cut";
}

void tst_WholeFigures::fields()
{
    // The computation and the field's own display form write figures into the field; each shows whole, or
    // visibly cut.
    QFETCH(QString, field);
    QFETCH(QString, figure);
    QFETCH(QString, size);
    Dlg_Loan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* edit = w.findChild<QLineEdit*>(field);
    const QFont own = smallSystemFont();
    QCOMPARE(widthIn(own, figure) < edit->width(), size == QLatin1String("own"));

    setAndVerifyShown(edit, figure, size);
    if (QTest::currentTestFailed())
        return;
    if (size != QLatin1String("cut"))
        QVERIFY(widthIn(edit->font(), figure) < edit->width());

    // A figure that fits again comes back at the field's own size.
    edit->setText(QStringLiteral("5.00"));
    QCOMPARE(edit->font(), own);
}

void tst_WholeFigures::dateFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("size"); // as for fields()
    QTest::newRow("day 31") << "ED_StartDay" << "31" << "own";
    QTest::newRow("year 2026") << "ED_StartYear" << "2026" << "own";
    QTest::newRow("day 015") << "ED_StartDay" << "015" << "smaller";
    QTest::newRow("year 12026") << "ED_StartYear" << "12026" << "smaller";
    QTest::newRow("year 2147483647") << "ED_StartYear" << "2147483647" << "cut";
}

// A document's start day and year are shown as written, also where that is longer than the field: never with
// their start scrolled out of sight, which would read as another day or year.
void tst_WholeFigures::dateFields()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, size);
    Dlg_Loan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setAndVerifyShown(w.findChild<QLineEdit*>(field), text, size);
}

void tst_WholeFigures::cells_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("smaller"); // shown in a smaller size of the font
    QTest::addColumn<QString>("shown"); // "" : the text whole
    // Summary values sit on their decimal mark 30 pixels in from the right; schedule amounts are right-aligned.
    QTest::newRow("summary value that fits") << int(Align::Decimal) << -30 << 128 << "1,234.56" << false << "";
    QTest::newRow("percentage reaching past the cell: moved in") << int(Align::Decimal) << -30 << 128 << "115.81 %"
                                                                 << false << "";
    QTest::newRow("summary value too wide") << int(Align::Decimal) << -30 << 90 << "632,068,023.49" << true << "";
    QTest::newRow("schedule amount that fits") << int(Align::Right) << 0 << 77 << "1,234.56" << false << "";
    QTest::newRow("schedule amount too wide") << int(Align::Right) << 0 << 77 << "1,000,000,000.00" << true << "";
    QTest::newRow("too wide at any size: cut with a mark")
        << int(Align::Right) << 0 << 40 << "21,888,308,883,313.03" << true << "21,";
    QTest::newRow("summary, too wide at any size")
        << int(Align::Decimal) << -30 << 40 << "21,888,308,883,313.03" << true << "21,";
}

void tst_WholeFigures::cells()
{
    QFETCH(int, alignment);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, smaller);
    QFETCH(QString, shown);
    QTableView list;
    loan::ListCellDelegate cells(&list, nullptr);
    cells.setColumnAlignment(0, Align(alignment));
    cells.setColumnAlignmentOffset(0, offset);
    const QFont own = smallSystemFont();
    constexpr int margin = 3;

    const loan::ListCellDelegate::CellText placed =
        cells.cellText(0, text, own, width, margin, Qt::AlignLeft, Qt::LeftToRight);
    // Whatever is shown lies wholly inside the cell.
    QVERIFY(placed.x >= margin);
    QVERIFY(placed.x + widthIn(placed.font, placed.shown) <= width - margin);
    QCOMPARE(placed.font.pointSizeF() < own.pointSizeF(), smaller);
    if (shown.isEmpty()) {
        QCOMPARE(placed.shown, text);
    } else {
        QVERIFY2(placed.shown.startsWith(shown), qPrintable(placed.shown));
        QVERIFY2(placed.shown.endsWith(kEllipsis), qPrintable(placed.shown));
    }
}

VIMBREL_TEST_MAIN(tst_WholeFigures)
#include "tst_wholefigures.moc"
