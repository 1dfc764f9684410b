#pragma once
// A one-line label that shows simple font markup: runs of <font color="#RRGGBB" face="A, B" size="11">text
// </font> drawn one after another, each in its colour, face and point size; text outside a font element is
// drawn in the label's own font and colour. No other markup is understood: it shows as typed.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class HtmlMarkupLabel : public QWidget {
    Q_OBJECT
public:
    explicit HtmlMarkupLabel(QWidget* parent = nullptr);

    // The markup exactly as set.
    QString text() const { return m_text; }
    void setText(const QString& markup);

    struct Run {
        QString text;
        QColor color;        // invalid: the label's own text colour
        QStringList faces;   // empty: the label's own font
        qreal pointSize = 0; // 0: the label's own size
    };
    // The runs of a markup text, in order.
    static QList<Run> runs(const QString& markup);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontFor(const Run& run) const;

    QString m_text;
    QList<Run> m_runs;
};
