#include "support/Fixture.h"

#include "app/Interface.h"
#include "app/Seams.h"
#include "network/Network.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace testsupport {
namespace {

QString g_prefsFolder;
int g_allowDepth = 0;
CaptureFailures* g_capture = nullptr;
bool g_strayFailure = false;
std::atomic<bool> g_strayWarning = false;
QtMessageHandler g_nextHandler = nullptr;

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_nextHandler != nullptr)
        g_nextHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The offscreen platform that the tests run on tells of window-system calls it lacks (raising a window, grabbing
// the keyboard, size hints); such a call is no fault of the program, and on a desktop it works.
bool isOffscreenShortcoming(const QString& message)
{
    return message.startsWith(QLatin1String("This plugin does not support ")) &&
           QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Qt's HTTP thread can report a failed TLS handshake twice, once for the handshake and once for the connection
// the server then drops, as the two race across threads. The reply keeps the first and drops the second with
// this warning, so the request ends once and as the first error says; nothing of ours is at fault.
bool isDoubleReportedNetworkError(const QString& message)
{
    return message ==
           QLatin1String("QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once.");
}

bool isQtShortcoming(const QString& message)
{
    return isOffscreenShortcoming(message) || isDoubleReportedNetworkError(message);
}

// While the tests run, every warning fails the running test unless the test expects it: QTest is asked to fail
// on exactly this text before it sees the message, and it lets a matching QTest::ignoreMessage() win. A warning
// outside any test function or from another thread fails the executable instead.
void failOnUnexpectedWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QCoreApplication* app = QCoreApplication::instance();
    const bool onTestThread = app != nullptr && QThread::currentThread() == app->thread();
    if (type == QtWarningMsg && isQtShortcoming(message))
        return;
    if (type == QtWarningMsg) {
        if (onTestThread && g_capture != nullptr) {
            failTest(QStringLiteral("Unexpected warning: ") + message);
            return;
        }
        if (onTestThread && QTest::currentTestFunction() != nullptr)
            QTest::failOnWarning(QRegularExpression(QRegularExpression::anchoredPattern(
                QRegularExpression::escape(message))));
        else
            g_strayWarning = true;
    }
    passOn(type, context, message);
}

// Once the tests are done (the test object, the fixture and the application object are still to go), any
// warning fails the executable.
void strayWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isQtShortcoming(message))
        return;
    if (type == QtWarningMsg) {
        g_strayWarning = true;
        std::fprintf(stderr, "Unexpected warning after the tests: ");
    }
    passOn(type, context, message);
}

QString describe(const QWidget* w, const char* what)
{
    const QLatin1String className(w->metaObject()->className());
    QString text =
        QStringLiteral("Unexpected %1: %2 \"%3\"").arg(QLatin1String(what), className, w->windowTitle());
    if (auto* box = qobject_cast<const QMessageBox*>(w))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text;
}

void dismiss(QWidget* w)
{
    QPointer<QWidget> guard(w);
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject(); // also ends a running exec()
    else
        w->close();
    if (guard && guard->isVisible())
        guard->hide();
}

} // namespace

void checkModalWindows()
{
    if (g_allowDepth > 0)
        return;
    // Bounded: a window that refuses to go away is reported once, not forever.
    for (int round = 0; round < 8; ++round) {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* modal = popup ? nullptr : QApplication::activeModalWidget();
        QWidget* w = popup ? popup : modal;
        if (w == nullptr)
            return;
        failTest(describe(w, popup ? "popup" : "modal window"));
        dismiss(w);
        if (QApplication::activePopupWidget() == w || QApplication::activeModalWidget() == w)
            return;
    }
}

void failTest(const QString& message)
{
    if (g_capture != nullptr) {
        g_capture->m_messages.append(message);
    } else if (QTest::currentTestFunction() != nullptr) {
        QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
    } else {
        qCritical("%s", qPrintable(message));
        g_strayFailure = true;
    }
}

void resetFixture()
{
    seams::reset();
    // No test reaches the real server: until a test starts its local server, requests go to a closed port.
    network::resetConfig();
    network::config().serverBase = QUrl(QStringLiteral("https://127.0.0.1:1"));
    seams::current().preferencesBaseFolder = [] { return g_prefsFolder; };
    seams::current().openUrl = [](const QUrl& url) {
        failTest(QStringLiteral("Unexpected launch of %1").arg(url.toString()));
        return false;
    };
    if (!g_prefsFolder.isEmpty()) {
        QDir dir(g_prefsFolder);
        const auto entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    }
}

QString preferencesFolder()
{
    return g_prefsFolder;
}

QString preferencesFile()
{
    return QDir(seams::preferencesBaseFolder()).filePath(QStringLiteral("Dorveth/Vimbrel/Preferences.ini"));
}

Fixture::Fixture() : m_prefs(new QTemporaryDir), m_watchdog(new QTimer)
{
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (!m_prefs->isValid())
        qFatal("Cannot create a temporary preferences folder");
    g_prefsFolder = m_prefs->path();
    resetFixture();
    // As the program's start-up does: the tests build windows without running it.
    Interface_KeepModalWindowsInSight();
    m_watchdog->setInterval(50);
    QObject::connect(m_watchdog, &QTimer::timeout, [] { checkModalWindows(); });
    m_watchdog->start();
}

Fixture::~Fixture()
{
    delete m_watchdog;
    seams::reset();
    g_prefsFolder.clear();
    delete m_prefs;
}

int Fixture::run(QObject* testObject, int argc, char** argv)
{
    // qExec's three steps, so that our handler sits in front of the one QTest installs.
    QTest::qInit(testObject, argc, argv);
    g_nextHandler = qInstallMessageHandler(failOnUnexpectedWarning);
    const int result = QTest::qRun();
    qInstallMessageHandler(g_nextHandler);
    QTest::qCleanup();
    g_nextHandler = qInstallMessageHandler(strayWarning);
    return result;
}

int Fixture::exitCode(int testResult)
{
    if (testResult != 0)
        return testResult;
    if (g_strayWarning) {
        std::fprintf(stderr, "FAIL: a Qt warning came outside any test function or from another thread\n");
        return 1;
    }
    return g_strayFailure ? 1 : 0;
}

AllowModal::AllowModal()
{
    ++g_allowDepth;
}

AllowModal::~AllowModal()
{
    --g_allowDepth;
}

CaptureFailures::CaptureFailures() : m_outer(g_capture)
{
    g_capture = this;
}

CaptureFailures::~CaptureFailures()
{
    g_capture = m_outer;
}

} // namespace testsupport
