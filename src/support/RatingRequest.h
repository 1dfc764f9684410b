#pragma once
// The review window's connection for the rating summary: one asynchronous GET on the maker's web server with
// the read time limit (60 seconds). Only a reply with a 2xx status is reported; no reply, a rejected
// certificate or an HTTP error status report nothing. The request belongs to its window: once the window is
// gone, a late reply reaches nothing.

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

class RatingRequest : public QObject {
    Q_OBJECT
public:
    explicit RatingRequest(QObject* parent = nullptr);
    ~RatingRequest() override;

    // Sends "GET" for pathAndQuery ("/store/...?sku=2"); a request still under way is dropped first.
    void get(const QString& pathAndQuery);

signals:
    void contentReceived(const QString& url, int httpStatus, const QString& content);

private:
    QPointer<QNetworkReply> m_reply;
};
