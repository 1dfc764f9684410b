#include "app/Interface.h"

#include "app/RuntimeFault.h"
#include "app/Seams.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A modal window that goes to the task bar leaves every other window ignoring input with nothing on screen
// to answer: the program looks hung. Window managers offer a minimise button even where the window asks for
// none, so a minimise is undone while the window is modal. One filter on the application covers every modal
// window, Qt's own file, page set-up and printer dialogs included.
class ModalStaysInSight : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            // Once the window manager's own state change is through, not inside it.
            if (window->isWindow() && window->isModal() && window->isMinimized())
                QTimer::singleShot(0, this, [window] {
                    if (window && window->isModal() && window->isMinimized() && window->isVisible())
                        Interface_BringToFront(window);
                });
        }
        return false;
    }
};

QMessageBox::Icon messageIcon(qint64 icon)
{
    switch (icon) {
    case 0: return QMessageBox::Information;
    case 1: return QMessageBox::Warning;
    case 2: return QMessageBox::Critical;
    case 3: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

int showMessageBox(const seams::MessageRequest& request)
{
    QMessageBox box; // no owner: the parent argument never attaches the box to a window
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(messageIcon(request.icon));
    box.setWindowTitle(request.title);
    // Texts come from users' files and from translations; markup in them must show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.message);
    box.setInformativeText(request.explanation);
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    // Hidden buttons are not added at all, so that neither Escape nor the close button can end the box
    // through a button the user never saw.
    QPushButton* action = box.addButton(request.actionCaption, QMessageBox::AcceptRole);
    QPushButton* cancel =
        request.showCancel ? box.addButton(request.cancelCaption, QMessageBox::RejectRole) : nullptr;
    QPushButton* alternate = request.showAlternate
                                 ? box.addButton(request.alternateCaption, QMessageBox::DestructiveRole)
                                 : nullptr;
    box.setDefaultButton(action);

    if (request.beep)
        seams::beep();
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr)
        return 0;
    if (clicked == action)
        return 1;
    if (clicked == cancel)
        return 0;
    if (clicked == alternate)
        return 2;
    return 0;
}

// Doubles truncated toward zero, kept inside the range of a coordinate.
int truncatedCoordinate(double value)
{
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(value, lo, hi)));
}

// Ends a local event loop once the watched window is hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop* loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            auto* widget = static_cast<QWidget*>(watched);
            if (!widget->isVisible())
                m_loop->quit();
        }
        return false;
    }

private:
    QEventLoop* m_loop;
};

// Application-modal for this showing only: the window's own modality comes back afterwards, so a later
// non-modal showing of the same window is not modal.
void showModal(QWidget* window)
{
    QPointer<QWidget> guard(window); // a window that deletes itself on close may be gone afterwards
    const Qt::WindowModality before = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
    } else {
        QEventLoop loop;
        HideWatcher watcher(&loop);
        window->installEventFilter(&watcher);
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        if (window->isVisible())
            loop.exec(QEventLoop::DialogExec);
        if (guard)
            guard->removeEventFilter(&watcher);
    }
    if (guard)
        guard->setWindowModality(before);
}

void showDialog(QWidget* dialog, QWidget* parent, bool modal)
{
    if (dialog == nullptr)
        throw RuntimeFault(FaultKind::NilObject);
    if (parent != nullptr) {
        // The size a window gets when first shown decides where its centre lies.
        if (!dialog->testAttribute(Qt::WA_Resized))
            dialog->adjustSize();
        const QRect p = parent->geometry();
        const QRect d = dialog->geometry();
        const int top = truncatedCoordinate(p.top() + p.height() / 2.0 - d.height() / 2.0);
        const int left = truncatedCoordinate(p.left() + p.width() / 2.0 - d.width() / 2.0);
        dialog->setGeometry(QRect(left, top, d.width(), d.height()));
    }
    if (modal) {
        showModal(dialog);
    } else {
        Interface_BringToFront(dialog);
    }
}

} // namespace

void Interface_KeepModalWindowsInSight()
{
    static QPointer<QObject> installed; // gone with its application, so a later application gets its own
    auto* app = QCoreApplication::instance();
    if (app == nullptr || installed)
        return;
    installed = new ModalStaysInSight(app);
    installed->setObjectName(QStringLiteral("ModalStaysInSight"));
    app->installEventFilter(installed);
}

void Interface_BringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

int Interface_ShowMessage(qint64 icon, const QString& title, const QString& message,
                          const QString& explanation, const QString& actionCaption,
                          const QString& cancelCaption, const QString& alternateCaption, bool cancelVisible,
                          bool alternateVisible, QWidget* parent, bool beep)
{
    Q_UNUSED(parent);
    seams::MessageRequest request;
    request.icon = (icon >= 0 && icon <= 3) ? static_cast<int>(icon) : -1;
    request.title = title;
    request.message = message;
    request.explanation = explanation;
    request.actionCaption = actionCaption;
    request.cancelCaption = cancelCaption;
    request.alternateCaption = alternateCaption;
    request.showCancel = cancelVisible;
    request.showAlternate = alternateVisible;
    request.beep = beep;

    // A copy: the scripted answer may replace the seam while it runs.
    if (const auto scripted = seams::current().messageBox) {
        if (beep)
            seams::beep();
        const int answer = scripted(request);
        return (answer == 1 || answer == 2) ? answer : 0;
    }
    return showMessageBox(request);
}

void Interface_ShowDialog(QWidget* dialog, QWidget* parent, bool modal, const FaultLog& log)
{
    try {
        showDialog(dialog, parent, modal);
    } catch (const RuntimeFault& fault) {
        if (log)
            log(QStringLiteral("[Main] ShowDialog (method)"), faultKindText(fault.kind));
    }
}

void Interface_ShowError(const QString& message, const QString& explanation, QWidget* parent)
{
    Interface_ShowMessage(2, texts::GenericStrings::kError(), message, explanation,
                          texts::kStandardButtons::kOkBtn(), QString(), QString(), false, false, parent, true);
}

void Interface_ShowFileNotWritten(const QString& path, const QString& reason, QWidget* parent)
{
    QString explanation = texts::GenericErrors::kGenericError_CreatingFileShort() + QStringLiteral("\n\n")
                          + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        explanation += QStringLiteral("\n") + reason;
    Interface_ShowError(texts::GenericErrors::kError_Unexpected(), explanation, parent);
}
