#pragma once
// Keeps controls at their locked distances to the edges of a content area when it is resized: locked left and
// right a control stretches, locked right only it moves (the same for top and bottom). A control that code
// moves or resizes later keeps its new frame as the base for its locks, also when that happens while the window
// is hidden (Qt then sends no move event until the window is shown, after the first resize).

#include "ui/LayoutTable.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace layout {

class Anchors : public QObject {
    Q_OBJECT
public:
    explicit Anchors(QWidget* content);

    // Starts (or restarts) following a control from its current frame.
    void add(QWidget* control, std::uint8_t locks);
    void setLocks(QWidget* control, std::uint8_t locks);
    std::uint8_t locks(const QWidget* control) const;

    // The anchor helper of a content area, or nullptr.
    static Anchors* of(const QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        std::uint8_t locks;
        int left, top, right, bottom, width, height; // distances to the content's edges and own size
        QRect placed;                                 // the frame the distances were taken from or gave
    };
    // Takes the control's current frame as its base, measured in a content area of m_size.
    void rebase(Entry& e) const;
    void apply();

    QWidget* m_content;
    QSize m_size; // the content's size when the anchors last measured or placed the controls
    QHash<const QWidget*, Entry> m_entries;
    bool m_applying = false;
};

} // namespace layout
