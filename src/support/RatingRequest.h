#pragma once
// The review window's connection for the rating summary: one asynchronous GET with the read time limit
// (60 seconds). Only a reply with a 2xx status is reported; no reply, a rejected certificate or an HTTP error
// status report nothing. The request belongs to its connection and so to the window: once the window is
// gone, a late reply reaches nothing.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace network {
class Reply;
}

class RatingRequest : public QObject {
    Q_OBJECT
public:
    explicit RatingRequest(QObject* parent = nullptr);

    // Sends "GET" for url; a request still under way is dropped first.
    void get(const QUrl& url);

signals:
    void contentReceived(const QString& url, int httpStatus, const QString& content);

private:
    QPointer<network::Reply> m_reply;
};
