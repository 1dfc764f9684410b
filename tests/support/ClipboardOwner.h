#pragma once
// Clipboard data as another program offers it: every question about what it holds goes to that program, as on
// X11. The list of formats is asked for once and then kept; each format's data is asked for every time it is
// read. The owner answers a number of requests and then leaves (as `xclip -loops N` does, or a program that
// quits): from then on it offers no formats and no data. Put it on the clipboard with
// QApplication::clipboard()->setMimeData(new ClipboardOwner(...)), which takes it over.

#include <QMimeData>
#include <QString>

namespace testsupport {

class ClipboardOwner : public QMimeData {
public:
    // A negative number of answers answers for ever; 0 is an owner that has already left.
    explicit ClipboardOwner(const QString& text, int answers = -1);

    // The requests the owner answered.
    int requests() const { return m_requests; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    bool gone() const { return m_answers == 0; }
    // Takes one request; false when the owner has left.
    bool answer() const;

    QString m_text;
    mutable int m_answers;
    mutable int m_requests = 0;
    mutable bool m_listed = false;
};

} // namespace testsupport
