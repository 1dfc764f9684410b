/*
 * Draws one line of text split into runs. setText parses the markup once and caches the runs;
 * sizeHint and paintEvent both read that cache. Each run's font comes from the widget's font
 * through fontFor. A run keeps its own colour, face list and point size, or leaves them unset so
 * that the widget's own are used. Runs are laid out left to right with no wrapping.
 */
#include "support/HtmlMarkupLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

HtmlMarkupLabel::HtmlMarkupLabel(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void HtmlMarkupLabel::setText(const QString& markup) {
    // Equal markup returns early, so setting the same text again neither reparses it nor repaints.
    if (markup == m_text)
        return;
    m_text = markup;
    m_runs = runs(markup);
    update();
}

QList<HtmlMarkupLabel::Run> HtmlMarkupLabel::runs(const QString& markup) {
    // The lazy body and dot-matches-all make each element end at its first closing tag, even
    // across line breaks. Nested elements are not paired: an inner opening tag stays in the outer
    // run's text.
    static const QRegularExpression element(QStringLiteral("<font(\\s[^>]*)?>(.*?)</font>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    // Only double-quoted attribute values are read; unquoted or single-quoted ones are skipped.
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z]+)\\s*=\\s*\"([^\"]*)\""));
    QList<Run> result;
    qsizetype at = 0;
    // Text between elements becomes a run with no colour, faces or size; an empty gap adds no run.
    auto plain = [&](qsizetype from, qsizetype to) {
        if (to > from)
            result.append(Run{markup.mid(from, to - from), QColor(), QStringList(), 0});
    };
    for (auto it = element.globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        plain(at, m.capturedStart());
        Run run{m.captured(2), QColor(), QStringList(), 0};
        for (auto a = attribute.globalMatch(m.captured(1)); a.hasNext();) {
            const QRegularExpressionMatch am = a.next();
            const QString name = am.captured(1).toLower();
            const QString value = am.captured(2);
            if (name == QLatin1String("color")) {
                // An unreadable colour gives an invalid QColor, which paints in the palette's
                // window-text colour.
                run.color = QColor::fromString(value);
            } else if (name == QLatin1String("face")) {
                // "Arial, Helvetica" gives the families "Arial" and "Helvetica", tried in that
                // order.
                for (const QString& face : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    run.faces.append(face.trimmed());
            } else if (name == QLatin1String("size")) {
                bool ok = false;
                const qreal size = value.toDouble(&ok);
                // Sizes are points; anything unreadable or out of reason keeps the label's own size.
                if (ok && size >= 1 && size <= 200)
                    run.pointSize = size;
            }
        }
        result.append(run);
        at = m.capturedEnd();
    }
    // The text after the last element, or all of it when there is no element, closes the list.
    plain(at, markup.size());
    return result;
}

QFont HtmlMarkupLabel::fontFor(const Run& run) const {
    QFont f = font();
    if (!run.faces.isEmpty())
        f.setFamilies(run.faces);
    if (run.pointSize > 0)
        f.setPointSizeF(run.pointSize);
    return f;
}

QSize HtmlMarkupLabel::sizeHint() const {
    qreal width = 0;
    // Starting from the widget font's height keeps an empty label one line tall.
    qreal height = QFontMetricsF(font()).height();
    for (const Run& run : m_runs) {
        const QFontMetricsF fm(fontFor(run));
        width += fm.horizontalAdvance(run.text);
        height = qMax(height, fm.height());
    }
    return QSize(qCeil(width), qCeil(height));
}

void HtmlMarkupLabel::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // All runs share one baseline, placed so that the tallest run is centred in the label's height.
    qreal ascent = 0;
    qreal descent = 0;
    for (const Run& run : m_runs) {
        const QFontMetricsF fm(fontFor(run));
        ascent = qMax(ascent, fm.ascent());
        descent = qMax(descent, fm.descent());
    }
    // Example: height 30, ascent 12 and descent 4 give a baseline of (30 - 16) / 2 + 12 = 19.
    const qreal baseline = (height() - (ascent + descent)) / 2 + ascent;
    qreal x = 0;
    for (const Run& run : m_runs) {
        const QFont f = fontFor(run);
        g.setFont(f);
        g.setPen(run.color.isValid() ? run.color : palette().color(QPalette::WindowText));
        g.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(f).horizontalAdvance(run.text);
    }
}
