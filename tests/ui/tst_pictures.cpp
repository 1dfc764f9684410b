// The named pictures: files per scale, one shared object per picture, missing and unreadable files as "no
// picture" (windows still build), and the icon and logo painters, the logo under an injected dark mode.

#include "support/TestMain.h"

#include "app/Seams.h"
#include "ui/Dlg_Loan.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"
#include "ui/SharedHandlers.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBuilt = QStringLiteral(VIMBREL_BINARY_DIR "/Vimbrel Resources");

bool copyPicture(const QString& name, const QString& to)
{
    for (const QString& file : pictures::fileNames(name))
        if (!QFile::copy(QDir(kBuilt).filePath(file), QDir(to).filePath(file)))
            return false;
    return true;
}

QImage solid(const QSize& size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage canvas(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class tst_Pictures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void windowBuildsWithoutPictures();
    void fileNames_data();
    void fileNames();
    void folderBesideOrInstalled();
    void sharedAndReadOnce();
    void missingOrUnreadableFiles();
    void allPicturesLoad(); // after the two above: it builds every picture
    void iconPainterStretches();
    void logoFollowsDarkMode();
    void iconOffersTheScreensScales_data();
    void iconOffersTheScreensScales();
    void iconPixmaps_data();
    void iconPixmaps();
    void disabledIconFollowsThePalette();
};

void tst_Pictures::init()
{
    testsupport::resetFixture();
}

// Runs first, before any picture has been built: no picture file can be found.
void tst_Pictures::windowBuildsWithoutPictures()
{
    QTemporaryDir empty;
    pictures::setFolder(empty.path());
    QVERIFY(pictures::Btn_Compute_Blue() == nullptr);

    Dlg_Loan w;
    for (ToolbarItem* item : w.ToolbarMain()->items()) {
        QVERIFY(item->picture() == nullptr);
        QVERIFY(item->icon().isNull());
    }
    QImage image = canvas(QSize(40, 40));
    QPainter g(&image);
    shared::paintAppIcon(g, image.size(), nullptr);
    shared::paintLogo(g);
    g.end();
    QCOMPARE(image, canvas(QSize(40, 40)));

    // Once the files are there the getter tries again and a new toolbar shows them.
    pictures::setFolder(kBuilt);
    Dlg_Loan later;
    QVERIFY(later.ToolbarMain()->ComputeButton->picture() != nullptr);
    QCOMPARE(later.ToolbarMain()->ComputeButton->picture(), pictures::Btn_Compute_Blue());
}

void tst_Pictures::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("three scales") << "Icon_App_128x128"
                                  << QStringList{"Icon_App_128x128.png", "Icon_App_128x128@2x.png",
                                                 "Icon_App_128x128@3x.png"};
    QTest::newRow("two scales") << "Btn_Prefs" << QStringList{"Btn_Prefs.png", "Btn_Prefs@2x.png"};
    QTest::newRow("logo") << "LogoDorveth_Inverted"
                          << QStringList{"LogoDorveth_Inverted.png", "LogoDorveth_Inverted@2x.png",
                                         "LogoDorveth_Inverted@3x.png"};
    QTest::newRow("unknown") << "Nothing" << QStringList{};
}

void tst_Pictures::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QCOMPARE(pictures::fileNames(name), files);
}

void tst_Pictures::allPicturesLoad()
{
    pictures::setFolder(kBuilt);
    const QStringList names = pictures::names();
    QCOMPARE(names.size(), 22);
    for (const QString& name : names) {
        QVERIFY2(pictures::byName(name), qPrintable(name));
        // Every built file is there and readable, each scale at its multiple of the 1x size.
        QStringList paths;
        for (const QString& file : pictures::fileNames(name))
            paths << QDir(kBuilt).filePath(file);
        const std::unique_ptr<Picture> p = Picture::openFiles(paths);
        QVERIFY2(p, qPrintable(name));
        QCOMPARE(p->scales().size(), paths.size());
        for (int scale : p->scales())
            QCOMPARE(p->representation(scale).size(), p->size() * scale);
    }
    QCOMPARE(pictures::Icon_App_128x128()->size(), QSize(128, 128));
    QCOMPARE(pictures::Icon_App_128x128()->scales(), (QList<int>{1, 2, 3}));
    QCOMPARE(pictures::Btn_Prefs()->scales(), (QList<int>{1, 2}));
    // The denser representation serves a 1.5x screen; the densest one anything denser.
    QCOMPARE(pictures::Icon_App_128x128()->representation(1.5).size(), QSize(256, 256));
    QCOMPARE(pictures::Btn_Prefs()->representation(3).size(), QSize(64, 64));
}

// The folder beside the program comes first; an installed program finds its pictures in its share folder.
void tst_Pictures::folderBesideOrInstalled()
{
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString beside = root.filePath(QStringLiteral("bin/Vimbrel Resources"));
    const QString installed = root.filePath(QStringLiteral("share/vimbrel/Vimbrel Resources"));

    QCOMPARE(pictures::folderFor(bin), beside); // neither: where the pictures were looked for
    QVERIFY(root.mkpath(installed));
    QCOMPARE(pictures::folderFor(bin), installed);
    QCOMPARE(pictures::folderFor(bin + QLatin1Char('/')), installed);
    QVERIFY(root.mkpath(beside));
    QCOMPARE(pictures::folderFor(bin), beside);
}

void tst_Pictures::sharedAndReadOnce()
{
    QTemporaryDir dir;
    QVERIFY(copyPicture("Icon_Star_Rating_on", dir.path()));
    pictures::setFolder(dir.path());
    const Picture* first = pictures::Icon_Star_Rating_on();
    QVERIFY(first);
    // The files are read once: the picture outlives them.
    QVERIFY(QDir(dir.path()).removeRecursively());
    QCOMPARE(pictures::Icon_Star_Rating_on(), first);
    QCOMPARE(pictures::byName("Icon_Star_Rating_on"), first);
}

void tst_Pictures::missingOrUnreadableFiles()
{
    QTemporaryDir dir;
    pictures::setFolder(dir.path());
    QVERIFY(pictures::Icon_YouTube() == nullptr);

    // Unreadable bytes are no picture either.
    for (const QString& file : pictures::fileNames("Icon_YouTube")) {
        QFile f(QDir(dir.path()).filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not an image");
    }
    QVERIFY(pictures::Icon_YouTube() == nullptr);

    // A missing 1x file leaves the denser ones; the picture keeps its size at 1x.
    const QString at2x = QDir(dir.path()).filePath("Icon_YouTube@2x.png");
    QVERIFY(QFile::remove(at2x));
    QVERIFY(QFile::copy(QDir(kBuilt).filePath("Icon_YouTube@2x.png"), at2x));
    const Picture* p = pictures::Icon_YouTube();
    QVERIFY(p);
    QCOMPARE(p->scales(), QList<int>{2});
    QCOMPARE(p->size(), QSize(16, 16));
}

void tst_Pictures::iconPainterStretches()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("red.png");
    QVERIFY(solid(QSize(4, 4), Qt::red).save(file));
    const std::unique_ptr<Picture> appIcon = Picture::openFiles({file});
    QVERIFY(appIcon);

    // The whole picture fills the canvas exactly, never letter-boxed.
    QImage image = canvas(QSize(30, 10));
    QPainter g(&image);
    shared::paintAppIcon(g, image.size(), appIcon.get());
    g.end();
    QCOMPARE(image, solid(QSize(30, 10), Qt::red));

    // Without a stored icon the default one is drawn.
    pictures::setFolder(kBuilt);
    QImage fallback = canvas(QSize(64, 64));
    QPainter g2(&fallback);
    shared::paintAppIcon(g2, fallback.size(), nullptr);
    g2.end();
    QImage expected = canvas(QSize(64, 64));
    QPainter g3(&expected);
    pictures::Icon_App_Default()->draw(g3, 0, 0);
    g3.end();
    QCOMPARE(fallback, expected);
}

void tst_Pictures::logoFollowsDarkMode()
{
    pictures::setFolder(kBuilt);
    bool dark = false;
    seams::current().darkMode = [&] { return dark; };
    auto paint = [] {
        QImage image = canvas(QSize(160, 50));
        QPainter g(&image);
        shared::paintLogo(g);
        return image;
    };
    auto drawn = [](const Picture* p) {
        QImage image = canvas(QSize(160, 50));
        QPainter g(&image);
        p->draw(g, 0, 0);
        return image;
    };
    QCOMPARE(paint(), drawn(pictures::LogoDorveth()));
    dark = true; // asked again at every paint
    QCOMPARE(paint(), drawn(pictures::LogoDorveth_Inverted()));
    QVERIFY(paint() != drawn(pictures::LogoDorveth()));
    dark = false;
    QCOMPARE(paint(), drawn(pictures::LogoDorveth()));
}

// The window system stores every size an icon offers; on the 1x test screen only the 1x size is offered.
void tst_Pictures::iconOffersTheScreensScales_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::newRow("application icon, three scales") << "Icon_App_128x128" << QList<QSize>{QSize(128, 128)};
    QTest::newRow("toolbar button, two scales") << "Btn_Prefs" << QList<QSize>{QSize(32, 32)};
    QTest::newRow("logo, not square") << "LogoDorveth" << QList<QSize>{QSize(90, 20)};
}

void tst_Pictures::iconOffersTheScreensScales()
{
    QFETCH(QString, name);
    QFETCH(QList<QSize>, sizes);
    pictures::setFolder(kBuilt);
    const Picture* picture = pictures::byName(name);
    QVERIFY(picture);
    QCOMPARE(picture->icon().availableSizes(), sizes);
}

// A picture of a red 1x and a green 2x representation: each requested size comes from the smallest
// representation at least that dense, is never larger than the densest one, and a disabled one is drawn
// differently.
void tst_Pictures::iconPixmaps_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("1x") << QSize(4, 4) << int(QIcon::Normal) << QSize(4, 4) << QColor(Qt::red);
    QTest::newRow("2x") << QSize(8, 8) << int(QIcon::Normal) << QSize(8, 8) << QColor(Qt::green);
    QTest::newRow("1.5x, from 2x") << QSize(6, 6) << int(QIcon::Normal) << QSize(6, 6) << QColor(Qt::green);
    QTest::newRow("4x, no larger than 2x") << QSize(16, 16) << int(QIcon::Normal) << QSize(8, 8)
                                           << QColor(Qt::green);
    QTest::newRow("smaller than 1x") << QSize(2, 2) << int(QIcon::Normal) << QSize(2, 2) << QColor(Qt::red);
}

void tst_Pictures::iconPixmaps()
{
    QFETCH(QSize, requested);
    QFETCH(int, mode);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    const QString at1x = QDir(dir.path()).filePath("p.png");
    const QString at2x = QDir(dir.path()).filePath("p@2x.png");
    QVERIFY(solid(QSize(4, 4), Qt::red).save(at1x));
    QVERIFY(solid(QSize(8, 8), Qt::green).save(at2x));
    const std::unique_ptr<Picture> picture = Picture::openFiles({at1x, at2x});
    QVERIFY(picture);
    const QIcon icon = picture->icon();
    const QImage image = icon.pixmap(requested, QIcon::Mode(mode)).toImage();
    QCOMPARE(image.size(), size);
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), colour);
    QVERIFY(icon.pixmap(requested, QIcon::Disabled).toImage().pixelColor(0, 0) != colour);
}

// A disabled icon is drawn by the style from the application's palette: a new palette (dark mode) gives a new
// disabled pixmap, the same palette the one already made.
void tst_Pictures::disabledIconFollowsThePalette()
{
    struct PaletteBack {
        ~PaletteBack() { QApplication::setPalette(QPalette()); }
    } paletteBack;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("p.png");
    QVERIFY(solid(QSize(4, 4), Qt::red).save(file));
    const std::unique_ptr<Picture> picture = Picture::openFiles({file});
    QVERIFY(picture);
    const QIcon icon = picture->icon();
    const auto styled = [](const QPalette& palette) {
        QStyleOption option(0);
        option.palette = palette;
        return QApplication::style()
            ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(solid(QSize(4, 4), Qt::red)), &option)
            .toImage();
    };
    const QPalette light(QColor(236, 236, 236));
    const QPalette dark(QColor(40, 40, 40));
    QVERIFY2(styled(light) != styled(dark), "the style draws a disabled icon the same with either palette");

    QApplication::setPalette(light);
    const QPixmap before = icon.pixmap(QSize(4, 4), QIcon::Disabled);
    QCOMPARE(before.toImage(), styled(light));
    QCOMPARE(icon.pixmap(QSize(4, 4), QIcon::Disabled).cacheKey(), before.cacheKey());

    QApplication::setPalette(dark);
    const QPixmap after = icon.pixmap(QSize(4, 4), QIcon::Disabled);
    QCOMPARE(after.toImage(), styled(dark));
    QVERIFY(after.toImage() != before.toImage());
    QCOMPARE(icon.pixmap(QSize(4, 4), QIcon::Disabled).cacheKey(), after.cacheKey());
    // The normal pixmap does not depend on the palette.
    QCOMPARE(icon.pixmap(QSize(4, 4)).toImage().pixelColor(1, 1), QColor(Qt::red));
}

VIMBREL_TEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
