#include "loan/EntrySelection.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace loanwindow {

namespace {

const QString kName = QStringLiteral("qt_entry_selection");

class EntrySelection : public QObject {
    Q_OBJECT
public:
    explicit EntrySelection(QLineEdit* field)
        : QObject(field)
        , m_field(field)
    {
        setObjectName(kName);
        field->installEventFilter(this);
        // Only a change the user makes to the text ends it: a key that changes nothing (a modifier, Escape, an
        // arrow) leaves the next click into the field selecting the whole text.
        connect(field, &QLineEdit::textEdited, this, [this] { m_armed = false; });
    }

    void arm()
    {
        m_armed = true;
        m_pressed = false;
        m_field->selectAll();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field || !m_armed)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                m_pressed = true;
                m_pressedAt = press->position().toPoint();
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* release = static_cast<QMouseEvent*>(event);
            if (release->button() != Qt::LeftButton || !m_pressed)
                break;
            m_armed = false;
            // A drag is the user selecting a part; a click is the user entering the field.
            const int moved = (release->position().toPoint() - m_pressedAt).manhattanLength();
            if (moved < QApplication::startDragDistance())
                m_field->selectAll();
            break;
        }
        case QEvent::MouseButtonDblClick:
            m_armed = false;
            break;
        case QEvent::FocusOut: {
            // Menus, popups and other windows take the focus for a while; the user has not left the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
                reason != Qt::ActiveWindowFocusReason)
                m_armed = false;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* m_field;
    bool m_armed = false;
    bool m_pressed = false;
    QPoint m_pressedAt;
};

} // namespace

void selectForNewValue(QLineEdit* field)
{
    if (!field)
        return;
    auto* entry = field->findChild<EntrySelection*>(kName, Qt::FindDirectChildrenOnly);
    if (!entry)
        entry = new EntrySelection(field);
    entry->arm();
}

} // namespace loanwindow

#include "EntrySelection.moc"
