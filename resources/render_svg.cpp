// Build-time tool: renders one SVG source to the PNG files of a picture.
//   render_svg <source.svg> <output-base> <width> <height> <scales>
// writes <output-base>.png at width x height, <output-base>@2x.png at twice that and, for scales 3,
// <output-base>@3x.png.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Exactly five arguments are needed. A wrong count or bad numbers exit with 2, while failures
    // reading or writing exit with 1.
    if (argc != 6) {
        std::fprintf(stderr, "usage: render_svg <source.svg> <output-base> <width> <height> <scales>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString base = QString::fromLocal8Bit(argv[2]);
    // toInt answers 0 for text that is not a whole number, such as "12px", so such text fails the
    // check below.
    const int width = QString::fromLatin1(argv[3]).toInt();
    const int height = QString::fromLatin1(argv[4]).toInt();
    const int scales = QString::fromLatin1(argv[5]).toInt();
    if (width <= 0 || height <= 0 || scales < 1 || scales > 3) {
        std::fprintf(stderr, "render_svg: bad size or scales\n");
        return 2;
    }
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_svg: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int scale = 1; scale <= scales; ++scale) {
        // Each pass scales both sides. For 100 x 40 with scales 3, the images are 100x40, 200x80
        // and 300x120.
        QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are not set, so it is cleared to transparent before the SVG is
        // drawn over it.
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block so that painting has ended before the image is
            // saved.
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
        }
        const QString out =
            scale == 1 ? base + QStringLiteral(".png") : base + QStringLiteral("@%1x.png").arg(scale);
        // The first file that cannot be written stops the run; files already written stay.
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "render_svg: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
