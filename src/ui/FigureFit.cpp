#include "ui/FigureFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace figures {

namespace {

std::atomic<qint64> g_measuredTexts{0};
std::atomic<qint64> g_measuredCharacters{0};

void count(const QString& text)
{
    g_measuredTexts.fetch_add(1, std::memory_order_relaxed);
    g_measuredCharacters.fetch_add(text.size(), std::memory_order_relaxed);
}

// Where a start of text of about k units may end, or an end of it begin: never between the two halves of a
// surrogate pair.
qsizetype startLength(const QString& text, qsizetype k)
{
    if (k > 0 && k < text.size() && text.at(k - 1).isHighSurrogate() && text.at(k).isLowSurrogate())
        return k - 1;
    return k;
}

qsizetype endLength(const QString& text, qsizetype k)
{
    const qsizetype from = text.size() - k;
    if (from > 0 && from < text.size() && text.at(from - 1).isHighSurrogate() && text.at(from).isLowSurrogate())
        return k - 1;
    return k;
}

// The largest k in [0, n] for which widthOf(k) is at most `room`, where widthOf grows with k (it is taken to
// be 0 for k = 0, which is not asked). A text's start is measured first, then about as much of it as the room
// holds at the width per character seen so far, then the lengths between the longest that fits and the
// shortest that does not, as the widths of these two place the answer, with a halving whenever that does not
// narrow them fast. So the number of measurements grows with the logarithm of the answer, and no length
// measured is more than a few times the answer or the first one.
qsizetype largestWithin(qsizetype n, qreal room, const std::function<qreal(qsizetype)>& widthOf)
{
    if (n <= 0)
        return 0;
    // Long enough for any figure with a short symbol: such a figure is measured once, whole.
    constexpr qsizetype kFirst = 32;
    qsizetype lo = 0;
    qreal wlo = 0;
    qsizetype hi = 0;
    qreal whi = 0;
    for (qsizetype k = std::min(n, kFirst);;) {
        const qreal w = widthOf(k);
        if (!(w <= room)) {
            hi = k;
            whi = w;
            break;
        }
        lo = k;
        wlo = w;
        if (k == n)
            return n;
        // One more than the room holds at this width per character, but between twice and eight times as many.
        qsizetype next = 8 * k;
        if (w > 0) {
            const qreal estimate = std::ceil(room / (w / qreal(k))) + 1;
            if (estimate < qreal(next))
                next = std::max(2 * k, qsizetype(estimate));
        }
        k = std::min(n, next);
    }
    int slowSteps = 0;
    while (hi - lo > 1) {
        qsizetype mid = lo + (hi - lo) / 2;
        if (slowSteps < 2 && whi > wlo) {
            const qreal share = (room - wlo) / (whi - wlo);
            mid = std::clamp(lo + qsizetype(std::floor(qreal(hi - lo) * share)), lo + 1, hi - 1);
        }
        const qsizetype before = hi - lo;
        const qreal w = widthOf(mid);
        if (w <= room) {
            lo = mid;
            wlo = w;
        } else {
            hi = mid;
            whi = w;
        }
        slowSteps = 2 * (hi - lo) > before ? slowSteps + 1 : 0;
    }
    return lo;
}

// The first of the parts part(k) at least `width` wide as k grows from firstLength, or part(n), the whole.
// Each next length is what the room holds at the width per character measured, a quarter more, and at least
// twice the last where nothing was measured.
Covering covering(qsizetype n, qreal width, qsizetype firstLength,
                  const std::function<QString(qsizetype)>& part, const Measure& measure)
{
    Covering found;
    for (qsizetype k = std::clamp<qsizetype>(firstLength, 1, std::max<qsizetype>(n, 1));;) {
        found.text = part(std::min(k, n));
        found.width = measure(found.text);
        if (found.width >= width || k >= n)
            return found;
        qsizetype next = 2 * k;
        if (found.width > 0) {
            const qreal estimate = std::ceil(qreal(k) * width / found.width * 1.25) + 1;
            next = qsizetype(std::clamp<qreal>(estimate, qreal(k + 1), qreal(8 * k)));
        }
        k = std::min(n, next);
    }
}

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kLineEditTextMargin = 2;

QFont withSize(QFont font, qreal points, int pixels)
{
    if (points > 0)
        font.setPointSizeF(points);
    else
        font.setPixelSize(pixels);
    return font;
}

// The part of a line edit that its text is drawn in.
QRect textArea(const QLineEdit* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    QRect area = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    area = area.marginsRemoved(field->textMargins());
    return area.adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
}

class WholeFigure : public QObject {
    Q_OBJECT
public:
    explicit WholeFigure(QLineEdit* field)
        : QObject(field)
        , m_field(field)
        , m_base(field->font())
    {
        setObjectName(QStringLiteral("qt_whole_figure"));
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &WholeFigure::fit);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field)
            return false;
        switch (event->type()) {
        case QEvent::FontChange:
            if (!m_adjusting) {
                m_base = m_field->font();
                fit();
            }
            break;
        case QEvent::Resize:
        case QEvent::StyleChange:
        case QEvent::FocusOut:
            fit();
            break;
        case QEvent::Paint:
            if (m_cut && !m_field->hasFocus()) {
                // The field draws itself first; the mark goes over the end of what it shows.
                static_cast<QObject*>(m_field)->event(event);
                paintCutMark();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fit()
    {
        const int width = textArea(m_field).width();
        const QString text = m_field->displayText();
        // One pixel more for the cursor, as the field reserves it.
        const std::optional<QFont> fitted =
            shrinkToFit(m_base, [&](const QFontMetrics& m) { return fitsWithin(text, measureWith(m), width - 2); });
        m_cut = !fitted;
        const QFont font = fitted.value_or(smallest(m_base));
        if (m_field->font() != font) {
            m_adjusting = true;
            m_field->setFont(font);
            m_adjusting = false;
        }
        // Not being edited, a figure shown in part shows its start.
        if (m_cut && !m_field->hasFocus())
            m_field->setCursorPosition(0);
    }

    void paintCutMark()
    {
        QPainter painter(m_field);
        const QRect area = textArea(m_field);
        const QFontMetrics metrics(m_field->font());
        const QString mark = cutMark();
        const int markWidth = metrics.horizontalAdvance(mark) + kLineEditTextMargin;
        const QRect place(area.right() + 1 - markWidth, area.top(), markWidth + kLineEditTextMargin, area.height());
        painter.fillRect(place, m_field->palette().color(QPalette::Base));
        painter.setPen(m_field->palette().color(QPalette::Text));
        painter.setFont(m_field->font());
        painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, mark);
    }

    QLineEdit* m_field;
    QFont m_base;
    bool m_adjusting = false;
    bool m_cut = false;
};

// The part of a label that its text is laid out in: inside its contents and margin, less a set indent on the
// side the text is aligned to.
QRect textArea(const QLabel* label)
{
    const int margin = label->margin();
    QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (label->indent() > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + label->indent());
        else if (align & Qt::AlignRight)
            area.setRight(area.right() - label->indent());
    }
    return area;
}

class WholeLabel : public QObject {
    Q_OBJECT
public:
    explicit WholeLabel(QLabel* label)
        : QObject(label)
        , m_label(label)
    {
        setObjectName(QStringLiteral("qt_whole_figure"));
        label->installEventFilter(this);
        label->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_label || event->type() != QEvent::Paint)
            return false;
        const Fitted fitted = shownIn(m_label);
        // A text that fits is drawn by the label itself; only a smaller or cut one is drawn here, as the
        // label draws plain text.
        if (fitted.shown == m_label->text() && fitted.font == m_label->font())
            return false;
        QPainter painter(m_label);
        painter.setFont(fitted.font);
        const Qt::Alignment align = QStyle::visualAlignment(m_label->layoutDirection(), m_label->alignment());
        m_label->style()->drawItemText(&painter, textArea(m_label), int(align), m_label->palette(),
                                       m_label->isEnabled(), fitted.shown, m_label->foregroundRole());
        return true;
    }

private:
    QLabel* m_label;
};

bool keptWhole(const QLabel* label)
{
    return label->findChild<WholeLabel*>(QStringLiteral("qt_whole_figure"), Qt::FindDirectChildrenOnly);
}

} // namespace

QFont smallest(const QFont& font)
{
    return withSize(font, font.pointSizeF() > 0 ? kSmallestPointSize : -1, kSmallestPixelSize);
}

std::optional<QFont> shrinkToFit(const QFont& font, const std::function<bool(const QFontMetrics&)>& fits)
{
    if (fits(QFontMetrics(font)))
        return font;
    const bool points = font.pointSizeF() > 0;
    // Half points, or whole pixels, from just below the font's own size.
    const qreal step = points ? 0.5 : 1;
    const qreal last = points ? kSmallestPointSize : kSmallestPixelSize;
    for (qreal size = (points ? font.pointSizeF() : font.pixelSize()) - step; size >= last; size -= step) {
        const QFont smaller = withSize(font, points ? size : -1, int(size));
        if (fits(QFontMetrics(smaller)))
            return smaller;
    }
    return std::nullopt;
}

QString cutMark()
{
    return QString(QChar(0x2026));
}

Measure measureWith(const QFontMetrics& metrics)
{
    return [metrics](const QString& text) {
        count(text);
        return qreal(metrics.horizontalAdvance(text));
    };
}

Measure measureWith(const QFontMetricsF& metrics)
{
    return [metrics](const QString& text) {
        count(text);
        return metrics.horizontalAdvance(text);
    };
}

Measured measured()
{
    return {g_measuredTexts.load(std::memory_order_relaxed), g_measuredCharacters.load(std::memory_order_relaxed)};
}

std::optional<qreal> widthWithin(const QString& text, const Measure& measure, qreal width)
{
    qreal whole = 0;
    const qsizetype k = largestWithin(text.size(), width, [&](qsizetype k) {
        const qreal w = measure(text.left(startLength(text, k)));
        if (k == text.size())
            whole = w;
        return w;
    });
    if (k < text.size())
        return std::nullopt;
    return whole;
}

bool fitsWithin(const QString& text, const Measure& measure, qreal width)
{
    return widthWithin(text, measure, width).has_value();
}

Covering shortestEndCovering(const QString& text, const Measure& measure, qreal width)
{
    const qsizetype k = largestWithin(text.size(), width,
                                      [&](qsizetype k) { return measure(text.right(endLength(text, k))); });
    if (k >= text.size())
        return {text, measure(text)};
    // The character before the longest end within the width: two units where it is a surrogate pair.
    const qsizetype kept = endLength(text, k);
    const qsizetype before = text.size() - kept - 1;
    const bool pair = before > 0 && text.at(before).isLowSurrogate() && text.at(before - 1).isHighSurrogate();
    Covering found;
    found.text = text.right(kept + (pair ? 2 : 1));
    found.width = measure(found.text);
    return found;
}

Covering startCovering(const QString& text, const Measure& measure, qreal width, qsizetype firstLength)
{
    return covering(text.size(), width, firstLength, [&](qsizetype k) { return text.left(startLength(text, k)); },
                    measure);
}

Covering endCovering(const QString& text, const Measure& measure, qreal width, qsizetype firstLength)
{
    return covering(text.size(), width, firstLength, [&](qsizetype k) { return text.right(endLength(text, k)); },
                    measure);
}

QString cutToFit(const QString& text, const QFontMetrics& metrics, int width)
{
    return cutToFit(text, measureWith(metrics), width);
}

QString cutToFit(const QString& text, const Measure& measure, qreal width)
{
    const QString mark = cutMark();
    const qsizetype k = largestWithin(text.size(), width,
                                      [&](qsizetype k) { return measure(text.left(startLength(text, k)) + mark); });
    return text.left(startLength(text, k)) + mark;
}

Fitted fitLine(const QString& text, const QFont& font, int width)
{
    const std::optional<QFont> fitted =
        shrinkToFit(font, [&](const QFontMetrics& m) { return fitsWithin(text, measureWith(m), width); });
    if (fitted)
        return {*fitted, text};
    const QFont small = smallest(font);
    return {small, cutToFit(text, QFontMetrics(small), width)};
}

void keepWhole(QLineEdit* field)
{
    if (field && !field->findChild<WholeFigure*>(QStringLiteral("qt_whole_figure"), Qt::FindDirectChildrenOnly))
        new WholeFigure(field);
}

void keepWhole(QLabel* label)
{
    if (label && !keptWhole(label))
        new WholeLabel(label);
}

Fitted shownIn(const QLabel* label)
{
    // A label left to itself draws all of its text in its own font, clipped at its edges.
    if (!keptWhole(label))
        return {label->font(), label->text()};
    return fitLine(label->text(), label->font(), textArea(label).width());
}

} // namespace figures

#include "FigureFit.moc"
