// A figure too wide for its field or list cell is never shown as another figure: it is shown whole in a smaller
// size of its font, or, when not even the smallest readable size holds it, from its start with a cut mark.

#include "support/ShapedText.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "loan/ListCellDelegate.h"
#include "ui/Dlg_Loan.h"
#include "ui/FigureFit.h"
#include "ui/LayoutBuilder.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTableView>

#include <memory>

namespace {

using Align = loan::ListCellDelegate::Alignment;

const QString kEllipsis = QString(QChar(0x2026));

// The first column of a list, aligned as alignment and offset say, and where its cells place a text.
class AlignedColumn {
public:
    static constexpr int kMargin = 3;

    AlignedColumn(int alignment, int offset) : m_cells(&m_list, nullptr)
    {
        m_cells.setColumnAlignment(0, Align(alignment));
        m_cells.setColumnAlignmentOffset(0, offset);
    }
    loan::ListCellDelegate::CellText place(const QString& text, const QFont& font, int width) const
    {
        return m_cells.cellText(0, text, font, width, kMargin, Qt::AlignLeft, Qt::LeftToRight);
    }

private:
    QTableView m_list;
    loan::ListCellDelegate m_cells;
};

QFont smallSystemFont()
{
    return layout::fontFor(layout::FontName::SmallSystem, 0, false, false, false);
}

int widthIn(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// A currency symbol of `length` characters, in pieces one can tell apart.
QString longSymbol(int length)
{
    QString symbol;
    while (symbol.size() < length)
        symbol += QStringLiteral("Zł%1").arg(symbol.size() / 3 % 10);
    symbol.truncate(length);
    return symbol;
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
    void cutKeepsTheLongestStartThatFits_data();
    void cutKeepsTheLongestStartThatFits();
    void longSymbolIsFittedInFewMeasurements_data();
    void longSymbolIsFittedInFewMeasurements();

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
    const AlignedColumn column(alignment, offset);
    const QFont own = smallSystemFont();
    constexpr int margin = AlignedColumn::kMargin;

    const loan::ListCellDelegate::CellText placed = column.place(text, own, width);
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

void tst_WholeFigures::cutKeepsTheLongestStartThatFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept"); // the start the room is made for: it and the mark fill the room exactly
    QTest::addColumn<int>("spare");    // pixels of room beyond that, less than the next character needs
    QTest::newRow("figure, one digit") << "21,888,308,883,313.03" << "2" << 0;
    QTest::newRow("figure, its start") << "21,888,308,883,313.03" << "21,888," << 0;
    QTest::newRow("figure, all but its last digit") << "21,888,308,883,313.03" << "21,888,308,883,313.0" << 0;
    QTest::newRow("long symbol after the figure") << "1,234.56 " + longSymbol(20000) << "1,234.56 Zł0Z" << 0;
    QTest::newRow("long symbol before the figure") << longSymbol(20000) + "1,234.56" << "Zł0Zł1Zł2" << 0;
    const QString euros = QString(20000, QChar(0x20AC));
    QTest::newRow("long symbol of one character") << "-1,234.56 " + euros << "-1,234.56 €€" << 0;
    // A character outside the basic plane is two UTF-16 units; a cut never falls between them.
    QString coins;
    for (int i = 0; i < 5000; ++i)
        coins += QStringLiteral("🪙");
    QTest::newRow("symbol beyond the basic plane") << "1,234.56 " + coins << "1,234.56 🪙" << 1;
}

// The room holds the kept start and the mark, and not one character more: exactly that start is shown, also
// where the rest of the text is a currency symbol of 20,000 characters.
void tst_WholeFigures::cutKeepsTheLongestStartThatFits()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(int, spare);
    const QFont small = figures::smallest(smallSystemFont());
    const QFontMetrics metrics(small);
    const int room = metrics.horizontalAdvance(kept + kEllipsis) + spare;
    const QString longer = text.left(kept.size() + 1);
    QVERIFY2(metrics.horizontalAdvance(longer + kEllipsis) > room, "the room must hold no more than the start");
    QCOMPARE(figures::cutToFit(text, metrics, room), kept + kEllipsis);
}

void tst_WholeFigures::longSymbolIsFittedInFewMeasurements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start"); // what shows of it
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    for (int length : {2000, 20000}) {
        const QString symbol = longSymbol(length);
        const QByteArray n = QByteArray::number(length);
        QTest::newRow("schedule amount, symbol after, " + n)
            << "632,068,023.49 " + symbol << "632,068,023.49" << int(Align::Right) << 0 << 77;
        QTest::newRow("schedule amount, symbol before, " + n)
            << "-" + symbol + "1,234.56" << "-Zł0" << int(Align::Right) << 0 << 77;
        QTest::newRow("summary value, symbol after, " + n)
            << "1,234.56 " + symbol << "1,234.56 Zł0" << int(Align::Decimal) << -30 << 128;
    }
}

// A figure with a currency symbol of thousands of characters is cut as one a few characters too long is:
// the fitting measures a few dozen texts, each about as long as what the cell shows, at every size it tries.
void tst_WholeFigures::longSymbolIsFittedInFewMeasurements()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(int, alignment);
    QFETCH(int, offset);
    QFETCH(int, width);
    const AlignedColumn column(alignment, offset);
    const QFont own = smallSystemFont();
    constexpr int margin = AlignedColumn::kMargin;

    const figures::Measured before = figures::measured();
    const testsupport::ShapedText placing;
    const loan::ListCellDelegate::CellText placed = column.place(text, own, width);
    const qint64 shaped = placing.characters();
    const figures::Measured after = figures::measured();

    QVERIFY2(placed.shown.startsWith(start), qPrintable(placed.shown));
    QVERIFY2(placed.shown.endsWith(kEllipsis), qPrintable(placed.shown));
    QVERIFY(placed.x + widthIn(placed.font, placed.shown) <= width - margin);
    // Seven sizes tried (one measurement each: a start wider than the cell) and one cut of a few steps.
    const qint64 texts = after.texts - before.texts;
    const qint64 characters = after.characters - before.characters;
    QVERIFY2(texts > 0 && texts <= 40, qPrintable(QString::number(texts)));
    // A few times what the cell shows at the smallest size (about 20 characters), never the whole text.
    QVERIFY2(characters <= 1000, qPrintable(QString::number(characters)));
    // And no more is laid out for the cell by anything, through the fitting or around it: a text measured whole
    // anywhere would cost the thousands of characters of the symbol. No less either: the cut lays out the start
    // that shows with its mark, and a longer start that does not fit.
    QVERIFY2(shaped >= 2 * start.size() && shaped <= 1000, qPrintable(QString::number(shaped)));

    // A label drawn with the fitting of one line costs the same.
    const figures::Measured beforeLine = figures::measured();
    const testsupport::ShapedText fitting;
    const figures::Fitted line = figures::fitLine(text, own, width - 2 * margin);
    const qint64 shapedLine = fitting.characters();
    const figures::Measured afterLine = figures::measured();
    QCOMPARE(line.shown, placed.shown);
    QVERIFY2(afterLine.texts - beforeLine.texts <= 40, qPrintable(QString::number(afterLine.texts - beforeLine.texts)));
    QVERIFY2(afterLine.characters - beforeLine.characters <= 1000,
             qPrintable(QString::number(afterLine.characters - beforeLine.characters)));
    QVERIFY2(shapedLine >= 2 * start.size() && shapedLine <= 1000, qPrintable(QString::number(shapedLine)));
}

VIMBREL_TEST_MAIN(tst_WholeFigures)
#include "tst_wholefigures.moc"
