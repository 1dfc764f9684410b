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

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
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

VIMBREL_TEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
