// Ctrl+V with another program's data on the clipboard, into the review text, the ticket message and a loan
// field: whatever that program does (answering only a few requests before it leaves, or gone before the
// paste), the paste never crashes and never loses the typed text, and a paste it can still answer arrives
// whole. Styled text pasted or dropped into the two text areas keeps its styles (in the ticket message, which
// takes them) and reads nothing its HTML names: no image, style sheet, background or tooltip.

#include "support/ClipboardOwner.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "support/Dlg_NewTicket.h"
#include "support/Dlg_Review.h"
#include "ui/Dlg_Loan.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>
#include <QUrl>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Control = std::function<QWidget*()>;

QString textOf(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->toPlainText();
    return qobject_cast<QTextEdit*>(control)->toPlainText();
}

// Counts the opens of a FIFO for reading, and lets each one go at once: a reader waits in open until a writer
// comes, and this one comes within milliseconds, so that a paste that opens the FIFO fails the test instead of
// freezing it.
class FifoReaders {
public:
    explicit FifoReaders(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Opens only while someone has the FIFO open for reading (or waits to).
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ++m_readers;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FifoReaders()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoReaders(const FifoReaders&) = delete;
    FifoReaders& operator=(const FifoReaders&) = delete;

    int count() const { return m_readers; }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_readers{0};
    std::thread m_thread;
};

// Rests the mouse over the whole area, as one does to see a tooltip.
void hoverAll(QAbstractScrollArea* area)
{
    QWidget* viewport = area->viewport();
    for (int y = 2; y < viewport->height(); y += 6)
        for (int x = 2; x < viewport->width(); x += 40) {
            const QPoint at(x, y);
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport, &help);
        }
    QCoreApplication::processEvents();
}

void dropOnto(QAbstractScrollArea* area, QMimeData* data)
{
    QWidget* viewport = area->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

} // namespace

Q_DECLARE_METATYPE(Control)

class tst_ClipboardPaste : public QObject {
    Q_OBJECT

    std::unique_ptr<Main> m_app;

private slots:
    void init()
    {
        testsupport::resetFixture();
        m_app.reset(App_Bootstrap());
    }

    void cleanup()
    {
        QApplication::clipboard()->clear();
        // Closing one window may take others with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Dlg_Review*>(w) || qobject_cast<Dlg_NewTicket*>(w) || qobject_cast<Dlg_Loan*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        m_app.reset();
    }

    void pasteWhateverTheOwnerDoes_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<int>("answers");
        QTest::addColumn<bool>("arrives");

        const Control review = [] { return Dlg_Review::ImplicitInstance()->ED_Review(); };
        const Control ticket = [] { return Dlg_NewTicket::ImplicitInstance()->ED_Message(); };
        const Control amount = [] { return (new Dlg_Loan)->ImportePrestadoField(); };
        // Three answers are as many as the paste itself needs: the formats and the text.
        QTest::newRow("review text, owner leaves after 3 answers") << review << 3 << true;
        QTest::newRow("review text, owner gone") << review << 0 << false;
        QTest::newRow("ticket message, owner leaves after 3 answers") << ticket << 3 << true;
        QTest::newRow("ticket message, owner gone") << ticket << 0 << false;
        QTest::newRow("loan amount, owner leaves after 3 answers") << amount << 3 << true;
        QTest::newRow("loan amount, owner gone") << amount << 0 << false;
    }

    void pasteWhateverTheOwnerDoes()
    {
        QFETCH(Control, control);
        QFETCH(int, answers);
        QFETCH(bool, arrives);
        QPointer<QWidget> field = control();
        QWidget* window = field->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, QStringLiteral("12"));
        const QString typed = textOf(field);
        QVERIFY(typed.endsWith(QStringLiteral("12")));

        const QString pasted(1100, QLatin1Char('3'));
        QApplication::clipboard()->setMimeData(new testsupport::ClipboardOwner(pasted, answers));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

        QVERIFY(field);
        QCOMPARE(textOf(field), arrives ? typed + pasted : typed);
    }

    void styledTextReadsNothingItNames_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("styled"); // the area takes styled text

        const Control review = [] { return Dlg_Review::ImplicitInstance()->ED_Review(); };
        const Control ticket = [] { return Dlg_NewTicket::ImplicitInstance()->ED_Message(); };
        QTest::newRow("ticket message, pasted") << ticket << false << true;
        QTest::newRow("ticket message, dropped") << ticket << true << true;
        QTest::newRow("review text, pasted") << review << false << false;
        QTest::newRow("review text, dropped") << review << true << false;
    }

    // A page copied in a browser brings its images along as their names: a local file (as a file: address, a
    // path and a name relative to the working folder), a FIFO, built-in resources, a style sheet, backgrounds
    // and images in a tooltip. None of them is opened, while the pasting, the showing and the tooltips run;
    // the text keeps its styles, and its plain text (what the ticket posts) holds only the text.
    void styledTextReadsNothingItNames()
    {
        QFETCH(Control, control);
        QFETCH(bool, drop);
        QFETCH(bool, styled);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString secret = dir.filePath(QStringLiteral("secret.txt"));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        {
            QFile file(secret);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("secret\n");
        }
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const auto back = qScopeGuard([&working] { QDir::setCurrent(working); });

        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(secret).constData(), IN_OPEN | IN_ACCESS) >= 0);
        FifoReaders fifoReaders(fifo);

        const QString secretUrl = QUrl::fromLocalFile(secret).toString();
        const QString fifoUrl = QUrl::fromLocalFile(fifo).toString();
        const QString html =
            QStringLiteral("<html><head><link rel=stylesheet href=\"%1\"><style>@import url(%3);</style></head>"
                           "<body background=\"%2\"><p>before <b>bold</b>"
                           "<img src=\"%1\"><img src=\"%2\"><img src=\"secret.txt\"><img src=\"%3\">"
                           "<img src=\"%4\"><img src=\"fifo\"><img src=\"qrc:/secret\"><img src=\":/secret\">"
                           "<img src=\"data:image/png;base64,iVBORw0KGgo=\"> after</p>"
                           "<p style=\"background-image:url(%4)\" title=\"<img src='%2'><img src='%4'>\">hover"
                           "<span title=\"<img src='%1'><img src='%3'>\"> here</span></p>"
                           "<p title=\"<img src='%4'>\"></p>"
                           "<table background=\"%2\"><tr><td background=\"%4\">cell<img src=\"%3\"></td></tr>"
                           "</table></body></html>")
                .arg(secretUrl, secret, fifoUrl, fifo);
        auto* data = new QMimeData;
        data->setHtml(html);
        data->setText(QStringLiteral("before bold after"));

        QPointer<QWidget> field = control();
        auto* area = qobject_cast<QAbstractScrollArea*>(field.data());
        QVERIFY(area);
        QWidget* window = field->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->setFocus(Qt::MouseFocusReason);
        if (drop) {
            const std::unique_ptr<QMimeData> dropped(data);
            dropOnto(area, dropped.get());
        } else {
            QApplication::clipboard()->setMimeData(data);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        QVERIFY(field);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        field->repaint();
        char events[4096];
        QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1)); // the file was never opened
        QCOMPARE(fifoReaders.count(), 0);
        hoverAll(area);
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
        QTest::qWait(50);
        QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
        QCOMPARE(fifoReaders.count(), 0);

        const QString plain = textOf(field);
        QVERIFY2(plain.startsWith(QStringLiteral("before bold after")), qPrintable(plain));
        QVERIFY2(!plain.contains(QChar::ObjectReplacementCharacter), qPrintable(plain));
        if (!styled)
            return;
        auto* edit = qobject_cast<QTextEdit*>(field.data());
        QCOMPARE(plain, QStringLiteral("before bold after\nhover here\n\ncell\n")); // the table ends in an empty block
        QTextCursor bold(edit->document());
        bold.setPosition(int(plain.indexOf(QStringLiteral("bold"))) + 1);
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
        const QString shown = edit->toHtml();
        for (const char* named : {"<img", "title=", "background", "secret", "fifo"})
            QVERIFY2(!shown.contains(QLatin1String(named)), named);
    }

    // The ticket message's own document reads nothing it is asked for, whatever brought the name into it (the
    // rewrite of what is pasted aside): a background naming a local file, as a file: address and as a path, is
    // neither opened while the text is shown nor given when asked for.
    void theMessageDocumentDeclinesWhatItIsAskedFor()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString secret = dir.filePath(QStringLiteral("secret.txt"));
        {
            QFile file(secret);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("secret\n");
        }
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(secret).constData(), IN_OPEN | IN_ACCESS) >= 0);

        auto* edit = qobject_cast<QTextEdit*>(Dlg_NewTicket::ImplicitInstance()->ED_Message());
        QVERIFY(edit);
        const QUrl url = QUrl::fromLocalFile(secret);
        edit->document()->setHtml(QStringLiteral("<table background=\"%1\"><tr><td background=\"%2\">cell</td>"
                                                 "</tr></table><p style=\"background-image:url(%1)\">text</p>")
                                      .arg(url.toString(), secret));
        QWidget* window = edit->window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        edit->viewport()->repaint();
        QVERIFY(!edit->document()->resource(QTextDocument::ImageResource, url).isValid());
        QVERIFY(!edit->document()->resource(QTextDocument::StyleSheetResource, url).isValid());
        char events[4096];
        QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1)); // the file was never opened
        edit->clear();
    }
};

VIMBREL_TEST_MAIN(tst_ClipboardPaste)

#include "tst_clipboardpaste.moc"
