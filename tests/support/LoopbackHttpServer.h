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

// A small HTTP/1.1 server on 127.0.0.1 for tests of the web-service clients and the
// lesson download, and for the tools that stand in for the maker's servers. It listens
// on a free port (or a given one), records every request and answers each with the
// status and body set beforehand, or with the route set for its path, then closes the
// connection. A HEAD request gets the headers a GET would get, without the body.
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

    // The answer to one path.
    struct Route
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // When set, the body is this file's content.
        QString file;
        // The answer starts this long after the request.
        int delayMs = 0;
        // Only this many body bytes are sent (the length announced stays the whole body's);
        // then the connection is closed, or kept open without another byte when holdOpen.
        qint64 sendOnly = -1;
        bool holdOpen = false;
        // No Content-Length: the body goes in chunks of chunked transfer encoding.
        bool chunked = false;
        // When set, a request without an Authorization header is answered 401 with a Basic
        // challenge of this realm; one with the header gets the answer above.
        QByteArray basicRealm;
        // A route of status 200 honours "Range: bytes=S-" and "bytes=S-E" (an end beyond the
        // last byte means the rest): 206 with Content-Range, or 416 with "bytes */<length>" when
        // S is at or beyond the end. Otherwise a Range is ignored and the status above answers,
        // as it is when the request's If-Range is not this route's ETag or Last-Modified header
        // (among `headers`), as RFC 7233 has it.
        bool ranges = false;
        // If-Range is not looked at: a Range is honoured whatever version it names, as a server
        // that does not know the header.
        bool ignoresIfRange = false;
        // A Range that is honoured is answered from this byte on, whatever byte it asked for (-1:
        // the one asked for), as a server that gets ranges wrong.
        qint64 rangeStartsAt = -1;
        // The full length a 206 names in its Content-Range instead of the body's (-1: the body's),
        // as a server whose file changed after the length was told.
        qint64 rangeLengthTold = -1;
        // A Range that is honoured is answered with at most this many bytes (-1: all it asks for),
        // as a server that hands out a large file in pieces.
        qint64 rangeBytesAtMost = -1;
        // When set, the body of a 206 in place of the bytes its Content-Range names, as a server
        // that sends more than it says (its Content-Length counts them, unless chunked).
        QByteArray rangeBody;
        // No Content-Type header at all (otherwise text/plain when `headers` has none).
        bool untyped = false;
        // The HEAD answer leaves out Content-Length, as a server that does not know it.
        bool headWithoutLength = false;
        // The body goes out in pieces of this many bytes, one every trickleMs.
        int trickleBytes = 0;
        int trickleMs = 0;
    };

    // A route that sends the client on to location with the given status.
    static Route redirectTo(const QByteArray &location, int status = 302);

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 on that port, 0 for one of the system's choosing.
    bool listen(quint16 port = 0);
    // Stops listening: from now on the port refuses connections.
    void close();
    // "http://127.0.0.1:<port>/", the address a client is pointed at.
    QString baseUrl() const;
    void setReply(int status, const QByteArray &body);
    // The answer to requests of that path (as sent, without the query, or percent-decoded as
    // UTF-8); others get setReply's.
    void setRoute(const QByteArray &path, const Route &route);
    const QList<Request> &requests() const { return m_requests; }

    // The query's pairs in order, decoded as a form-encoded query is ("+" is a blank).
    static QList<QPair<QString, QString>> formItems(const QByteArray &query);

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);
    static void answer(QTcpSocket *socket, const Route &route, const Request &request);
    // Writes body after head, in pieces when the route trickles, then closes unless held open.
    static void send(QTcpSocket *socket, const Route &route, const QByteArray &head, const QByteArray &body);
    // Takes one complete request off the front of the buffer; false while it is incomplete.
    static bool takeRequest(QByteArray &buffer, Request &request);

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_body;
    QList<Request> m_requests;
    QMap<QByteArray, Route> m_routes;
};

Q_DECLARE_METATYPE(LoopbackHttpServer::Route)

#endif // LOOPBACKHTTPSERVER_H
