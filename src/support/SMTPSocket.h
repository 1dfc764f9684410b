#pragma once
// The mail socket that the new-ticket window owns. Nothing gives it a server, an account or a message and
// nothing connects it, so it never sends; it only carries the two events that its window binds.

#include <QObject>
#include <QString>

class SMTPSocket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool secure = true; // a secure connection, were it ever connected

signals:
    void MailSent();
    void ServerError(int code, const QString& message, const QString& mail);
};
