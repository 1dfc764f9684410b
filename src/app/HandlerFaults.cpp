/*
 * Shows run-time fault messages one at a time from the event loop, after the event that raised
 * them. showCaught builds the text from "[where]", a line end and the fault's kind, then drops
 * duplicates. It appends the text to a queue and posts one zero-delay timer. flush then drains the
 * queue through Main::showRuntimeFault. Both share the single Pending record.
 */
#include "app/HandlerFaults.h"

#include "app/Main.h"
#include "app/PrefsFile.h"
#include "app/RuntimeFault.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <exception>

namespace faults {

namespace {

struct Pending {
    QStringList waiting;
    QString showing;
    QSet<QString> shownOnce;
    // scheduled is true from posting a timer until flush starts, so a burst of faults posts only
    // one timer. flushing is true while the queue drains.
    bool scheduled = false;
    bool flushing = false;
};

Pending& pending()
{
    static Pending p;
    return p;
}

void flush()
{
    Pending& p = pending();
    p.scheduled = false;
    // A flush that starts while another is still draining returns at once. The running loop picks
    // up whatever was added meanwhile.
    if (p.flushing)
        return;
    p.flushing = true;
    while (!p.waiting.isEmpty()) {
        // showing holds the text that is on screen, so showCaught does not queue it again while it
        // shows.
        p.showing = p.waiting.takeFirst();
        Main::showRuntimeFault(p.showing);
        p.showing.clear();
    }
    p.flushing = false;
}

QString kindOfCurrentException()
{
    try {
        // Rethrowing the exception being handled lets these catch clauses classify it.
        throw;
    } catch (const RuntimeFault& fault) {
        return faultKindText(fault.kind);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown Exception");
}

} // namespace

void showCaught(const QString& where, Repeat repeat)
{
    const QString text = QLatin1Char('[') + where + QLatin1Char(']') + QString::fromLatin1(prefs::lineEnd()) +
                         kindOfCurrentException();
    Pending& p = pending();
    // OncePerRun texts are remembered for the whole run, even after their message has closed.
    // Always texts are only checked against the queue and the message on screen.
    if (repeat == Repeat::OncePerRun) {
        if (p.shownOnce.contains(text))
            return;
        p.shownOnce.insert(text);
    }
    if (p.showing == text || p.waiting.contains(text))
        return;
    p.waiting.append(text);
    QCoreApplication* app = QCoreApplication::instance();
    // With no application nothing is scheduled. The text stays queued until a later call posts a
    // flush. While a flush runs, its loop shows the text.
    if (!app || p.scheduled || p.flushing)
        return;
    p.scheduled = true;
    QTimer::singleShot(0, app, flush);
}

} // namespace faults
