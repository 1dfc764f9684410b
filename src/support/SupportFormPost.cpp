#include "support/SupportFormPost.h"

#include "support/SupportForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace support {

namespace {

// Swallows what the user does to any window while the post waits: keys, mouse, wheel, touch, shortcuts and a
// close asked for by the window manager.
class UserInputBlock : public QObject {
public:
    UserInputBlock() { QCoreApplication::instance()->installEventFilter(this); }
    ~UserInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return true;
        case QEvent::Close:
            return event->spontaneous();
        default:
            return false;
        }
    }
};

} // namespace

FormPostReply postForm(const QString& path, const QByteArray& body, const QString& boundary)
{
    QNetworkAccessManager manager; // a new client for every post
    QNetworkRequest request(QUrl(QStringLiteral("https://" VIMBREL_SERVER_HOST) + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, formContentType(boundary));
    QPointer<QNetworkReply> reply = manager.post(request, body);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(10'000);
    {
        UserInputBlock block;
        if (!reply->isFinished())
            loop.exec();
    }

    FormPostReply result;
    if (!reply)
        return result;
    if (reply->isFinished() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        result.replied = true;
        result.content = reply->readAll();
    }
    reply->abort();
    delete reply;
    return result;
}

} // namespace support
