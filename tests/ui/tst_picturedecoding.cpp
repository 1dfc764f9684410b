// Opening and drawing the program's pictures loads no image-format plugin (the pictures are PNG files, which Qt
// reads itself): asking every plugin to recognise each file loaded them all, and the libraries behind them, at
// start-up. A process of its own, so that no window built by another test has loaded them first.

#include "support/TestMain.h"

#include "ui/Picture.h"
#include "ui/Pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// The image-format plugins mapped into this process.
QStringList loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/")) {
            const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
            if (!plugins.contains(path))
                plugins.append(path);
        }
    return plugins;
}

} // namespace

class tst_PictureDecoding : public QObject {
    Q_OBJECT
private slots:
    void noImagePluginLoaded();
};

void tst_PictureDecoding::noImagePluginLoaded()
{
    QCOMPARE(loadedImagePlugins(), QStringList());
    pictures::setFolder(QStringLiteral(VIMBREL_BINARY_DIR "/Vimbrel Resources"));
    for (const QString& name : pictures::names()) {
        const Picture* picture = pictures::byName(name);
        QVERIFY2(picture, qPrintable(name));
        for (int scale : picture->scales())
            QCOMPARE(picture->representation(scale).size(), picture->size() * scale);
        QImage canvas(picture->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        picture->draw(painter, 0, 0);
        QVERIFY(!picture->icon().pixmap(picture->size()).isNull());
    }
    QCOMPARE(loadedImagePlugins(), QStringList());
}

VIMBREL_TEST_MAIN(tst_PictureDecoding)
#include "tst_picturedecoding.moc"
