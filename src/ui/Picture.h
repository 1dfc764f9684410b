#pragma once
// One picture with a representation per display scale (1x, 2x, 3x). Drawing picks the representation that
// suits the target device; the picture's size is its size at 1x. The files are read when the picture is
// opened, but each representation is decoded only when something first draws or asks for it, so that a 1x
// screen never pays for the 2x and 3x images.

#include <QByteArray>
#include <QImage>
#include <QHash>
#include <QList>
#include <QPixmap>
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

    QSize size() const { return m_reps->size; }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    // The scales of the representations that were read (1, 2, 3).
    QList<int> scales() const;

    // The representation for a device pixel ratio: the smallest one at least that dense, else the densest.
    QImage representation(qreal devicePixelRatio) const;
    // An icon that renders the representation each requested size needs, when it is requested; it offers the
    // window system only the scales of the screens in use.
    QIcon icon() const;

    // Draws the whole picture stretched into the target rectangle (logical units).
    void draw(QPainter& painter, const QRectF& target) const;
    // Draws the whole picture at its own size with its top-left corner at (x, y).
    void draw(QPainter& painter, qreal x, qreal y) const;

private:
    Picture() = default;
    struct Rep {
        int scale;
        QSize pixels;              // from the file's header
        mutable QByteArray file;   // the file's bytes, as read, until they are decoded
        mutable QImage image;      // decoded on first use
    };
    // Shared with the icons made from the picture, which may outlive it.
    struct Reps {
        QList<Rep> reps;
        QSize size;
        // The icon's pixmaps as made for a size and mode: a toolbar asks again at every repaint. A disabled or
        // selected pixmap is drawn with the application's palette, so those are kept only for the palette they
        // were made with (its cache key): a new palette (dark mode) needs new ones.
        mutable QHash<QString, QPixmap> iconPixmaps;
        mutable QHash<QString, QPixmap> iconModePixmaps;
        mutable qint64 iconModePalette = 0;
        const QImage& image(qsizetype i) const;
        // The index of the representation for a device pixel ratio (see representation()).
        qsizetype indexFor(qreal devicePixelRatio) const;
    };
    friend class PictureIconEngine;
    std::shared_ptr<Reps> m_reps = std::make_shared<Reps>();
};
