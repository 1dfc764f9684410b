/*
 * Simulates the user and the rest of the program at work while a synchronous post waits. The
 * constructor arms a one-shot timer that runs act inside the wait and records that it ran.
 * tryInput turns an input name into keys for a control or into clicks sent through the control's
 * window. addElsewhereRows and workElsewhere share row strings that must match exactly, and the
 * alert cases run a message box in its own loop, answered by one timer and ended by another.
 */
#include "support/InputWhilePosting.h"

#include "support/Fixture.h"
#include "support/TimeLimits.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testsupport {

InputWhilePosting::InputWhilePosting(const QString& path, std::function<void()> act)
    : m_timer(new QTimer)
{
    m_timer->setSingleShot(true);
    // The timer is the connection's context, so deleting it in the destructor also drops this
    // lambda and its captured this; a guard destroyed before the timer fires never runs act, and
    // acted() stays false.
    QObject::connect(m_timer, &QTimer::timeout, [this, act = std::move(act)] {
        act();
        m_acted = true;
    });
    // Started before the post, so due before its time limit, which starts when the post is sent.
    m_timer->start(1);
    shortenTimeLimit(path, 300);
}

InputWhilePosting::~InputWhilePosting()
{
    delete m_timer;
}

namespace {

// A click in the middle of control, where the window system delivers it: to the window, which hands it on.
void clickThroughWindow(QWidget* control)
{
    QWidget* window = control->window();
    // The QWindow overload takes a position in window coordinates, hence mapTo from the control's
    // centre.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
}

} // namespace

void tryInput(const QString& input, QWidget* field, QWidget* cancel, QWidget* window)
{
    // Names are compared exactly; an unknown one fails the test through QFAIL, which returns from
    // this function.
    if (input == QLatin1String("typing"))
        QTest::keyClicks(field, QStringLiteral("zz"));
    else if (input == QLatin1String("click"))
        clickThroughWindow(field);
    else if (input == QLatin1String("cancel"))
        clickThroughWindow(cancel);
    else if (input == QLatin1String("escape"))
        QTest::keyClick(window, Qt::Key_Escape);
    else
        QFAIL(qPrintable(QStringLiteral("No such input: ") + input));
}

void addElsewhereRows()
{
    QTest::addColumn<QString>("elsewhere");
    for (const char* row : {"program closes a window", "program ends a dialog", "alert answered by a click",
                            "alert answered by Return", "alert answered by Escape",
                            "alert of the posting window answered by a click"})
        QTest::newRow(row) << QString::fromLatin1(row);
}

QString workElsewhere(const QString& elsewhere, QWidget* postingWindow)
{
    if (elsewhere == QLatin1String("program closes a window")) {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.close();
        // No events are processed between close and the check, so only a close that hides
        // synchronously passes.
        return other.isVisible() ? QStringLiteral("the window stayed open") : QString();
    }
    if (elsewhere == QLatin1String("program ends a dialog")) {
        QDialog other;
        other.show();
        other.done(QDialog::Rejected);
        return other.isVisible() ? QStringLiteral("the dialog stayed open") : QString();
    }
    // Every row beginning with "alert " reaches the box; its answer is picked by suffix, Return or
    // Escape, and any other suffix falls back to a click on OK.
    if (!elsewhere.startsWith(QLatin1String("alert ")))
        return QStringLiteral("No such case: ") + elsewhere;

    const AllowModal allow;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Update"), QStringLiteral("Download successful."),
                    QMessageBox::Ok, elsewhere.contains(QLatin1String("posting window")) ? postingWindow : nullptr);
    QTimer::singleShot(0, &box, [&] {
        if (elsewhere.endsWith(QLatin1String("Return")))
            QTest::keyClick(&box, Qt::Key_Return);
        else if (elsewhere.endsWith(QLatin1String("Escape")))
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Only an alert that takes no answer waits this long; hiding it ends its loop so that the test can fail.
    bool unanswered = false;
    QTimer::singleShot(kReplyWaitMs, &box, [&] {
        unanswered = true;
        box.hide();
    });
    box.exec();
    if (unanswered)
        return QStringLiteral("the alert took no answer");
    return box.clickedButton() == box.button(QMessageBox::Ok) ? QString() : QStringLiteral("OK was not pressed");
}

} // namespace testsupport
