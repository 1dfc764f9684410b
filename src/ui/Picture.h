#pragma once
// One picture with a representation per display scale (1x, 2x, 3x). Drawing picks the representation that
// suits the target device; the picture's size is its size at 1x.

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

#include <memory>

class QIcon;
class QPainter;
class QRectF;

class Picture {
public:
    // Opens the files given in the order 1x, 2x, 3x. Files that are missing or unreadable are left out; when
    // none can be read the answer is nullptr ("no picture").
    static std::unique_ptr<Picture> openFiles(const QStringList& paths);

    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    // The scales of the representations that were read (1, 2, 3).
    QList<int> scales() const;

    // The representation for a device pixel ratio: the smallest one at least that dense, else the densest.
    QImage representation(qreal devicePixelRatio) const;
    QIcon icon() const;

    // Draws the whole picture stretched into the target rectangle (logical units).
    void draw(QPainter& painter, const QRectF& target) const;
    // Draws the whole picture at its own size with its top-left corner at (x, y).
    void draw(QPainter& painter, qreal x, qreal y) const;

private:
    Picture() = default;
    struct Rep {
        int scale;
        QImage image;
    };
    QList<Rep> m_reps;
    QSize m_size;
};
