#ifndef LOOPBACKHTTPSERVER_H
#define LOOPBACKHTTPSERVER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests of the web-service clients. It
// listens on a free port, records every request and answers each with the status
// and body set beforehand, then closes the connection.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;                      // as sent, still percent-encoded
        QByteArray query;                     // the raw text after "?", empty without one
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 with a port of the system's choosing.
    bool listen();
    // "http://127.0.0.1:<port>/", the address a client is pointed at.
    QString baseUrl() const;
    void setReply(int status, const QByteArray &body);
    const QList<Request> &requests() const { return m_requests; }

    // The query's pairs in order, decoded as a form-encoded query is ("+" is a blank).
    static QList<QPair<QString, QString>> formItems(const QByteArray &query);

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);
    // Takes one complete request off the front of the buffer; false while it is incomplete.
    static bool takeRequest(QByteArray &buffer, Request &request);

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_body;
    QList<Request> m_requests;
};

#endif // LOOPBACKHTTPSERVER_H
