#include "support/RatingRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

RatingRequest::RatingRequest(QObject* parent)
    : QObject(parent)
{
}

RatingRequest::~RatingRequest()
{
    if (m_reply)
        m_reply->abort();
}

void RatingRequest::get(const QString& pathAndQuery)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    auto* manager = new QNetworkAccessManager(this);
    const QUrl url(QStringLiteral("https://" VIMBREL_SERVER_HOST) + pathAndQuery);
    QNetworkReply* reply = manager->get(QNetworkRequest(url));
    m_reply = reply;
    QTimer::singleShot(60'000, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
            return;
        emit contentReceived(url.toString(), status.toInt(), QString::fromUtf8(reply->readAll()));
    });
}
