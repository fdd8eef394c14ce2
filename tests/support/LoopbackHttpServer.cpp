/*
 * Serves test HTTP requests on the loopback address: each accepted socket goes to serve, which
 * gathers its bytes, cuts whole requests out with takeRequest, records them and picks a route.
 * answer turns that route into a status line, headers and body, and send writes them at once or in
 * timed pieces. The default reply and the route table are read only when a request is complete, so
 * setReply and setRoute apply to the next request, even on a connection already open.
 * requestReceived is emitted once the answer is written or scheduled, which for a delayed route is
 * before any byte goes out.
 */
#include "LoopbackHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several queued connections, so the loop takes
        // them all until nextPendingConnection returns null.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

bool LoopbackHttpServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void LoopbackHttpServer::close()
{
    m_server.close();
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void LoopbackHttpServer::setReply(int status, const QByteArray &body)
{
    m_status = status;
    m_body = body;
}

void LoopbackHttpServer::setRoute(const QByteArray &path, const Route &route)
{
    m_routes.insert(path, route);
}

LoopbackHttpServer::Route LoopbackHttpServer::redirectTo(const QByteArray &location, int status)
{
    Route route;
    route.status = status;
    route.headers << qMakePair(QByteArray("Location"), location);
    return route;
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    // Shared with the readyRead handler, so bytes of a request split over several reads stay
    // together for as long as the connection lives.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        Request request;
        if (!takeRequest(*buffer, request))
            return;
        m_requests << request;
        Route route;
        route.status = m_status;
        route.body = m_body;
        // Looked up first by the path as sent, then percent-decoded, then the setReply default; so
        // a request for "/a%20b" finds a route set for "/a b".
        route = m_routes.value(request.path, m_routes.value(QUrl::fromPercentEncoding(request.path).toUtf8(), route));
        // The challenge replaces the whole route, so a realm-protected route's delay, trickle and
        // ranges do not apply to the 401.
        if (!route.basicRealm.isEmpty() && !request.headers.contains("authorization")) {
            Route challenge;
            challenge.status = 401;
            challenge.headers << qMakePair(QByteArray("WWW-Authenticate"), "Basic realm=\"" + route.basicRealm + '"');
            challenge.body = "authorization required";
            route = challenge;
        }
        if (route.delayMs > 0) {
            // The socket deletes itself on disconnect, so the delayed answer checks the guarded
            // pointer first; route and request are captured by value because the locals are gone
            // by then.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(route.delayMs, this, [guarded, route, request] {
                if (guarded)
                    answer(guarded, route, request);
            });
        } else {
            answer(socket, route, request);
        }
        emit requestReceived();
    });
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Route &route, const Request &request)
{
    QByteArray body = route.body;
    if (!route.file.isEmpty()) {
        QFile file(route.file);
        if (file.open(QIODevice::ReadOnly))
            body = file.readAll();
    }
    int status = route.status;
    QList<QPair<QByteArray, QByteArray>> headers = route.headers;
    const QByteArray range = request.headers.value("range");
    // A Range holds only for the version that the client's If-Range names.
    const QByteArray ifRange = request.headers.value("if-range");
    // A request without If-Range always matches; otherwise it matches when If-Range equals an ETag
    // or Last-Modified value among the route's own headers.
    bool sameVersion = ifRange.isEmpty() || route.ignoresIfRange;
    for (const auto &header : route.headers) {
        const QByteArray name = header.first.toLower();
        sameVersion = sameVersion || ((name == "etag" || name == "last-modified") && header.second == ifRange);
    }
    // Tests the route's status, not the local one, so a 401 challenge or any non-200 route never
    // turns into 206 or 416.
    if (route.ranges && route.status == 200) {
        headers << qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes"));
        const int dash = range.indexOf('-');
        bool numbered = false;
        // Needs at least one digit after "bytes=": "bytes=100-199" gives 100, while "bytes=-500"
        // leaves numbered false and the Range is ignored.
        const qint64 asked = range.startsWith("bytes=") && dash > 6 ? range.mid(6, dash - 6).toLongLong(&numbered) : -1;
        const qint64 first = numbered && route.rangeStartsAt >= 0 ? route.rangeStartsAt : asked;
        if (numbered && first >= 0 && request.method != "HEAD" && sameVersion) {
            const qint64 length = body.size();
            bool ended = false;
            // An open end ("bytes=100-") or one past the body becomes the last byte; with a
            // 1000-byte body, "bytes=100-199" and rangeBytesAtMost 50, last becomes min(199, 149)
            // = 149 and the reply is "bytes 100-149/1000".
            qint64 last = range.mid(dash + 1).toLongLong(&ended);
            if (!ended || last >= length)
                last = length - 1;
            if (route.rangeBytesAtMost > 0)
                last = qMin(last, first + route.rangeBytesAtMost - 1);
            if (first >= length) {
                status = 416;
                headers << qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(length));
                body.clear();
            } else if (last >= first) {
                status = 206;
                const qint64 told = route.rangeLengthTold >= 0 ? route.rangeLengthTold : length;
                headers << qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(first) + '-' +
                                                                      QByteArray::number(last) + '/' +
                                                                      QByteArray::number(told));
                body = route.rangeBody.isNull() ? body.mid(int(first), int(last - first + 1)) : route.rangeBody;
            }
        }
    }
    // Statuses other than these get the generic reason "Status", which clients ignore.
    const QByteArray reason = status == 200   ? "OK"
                              : status == 206 ? "Partial Content"
                              : status == 500 ? "Internal Server Error"
                                              : "Status";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    bool typed = false;
    for (const auto &header : headers) {
        head += header.first + ": " + header.second + "\r\n";
        typed = typed || header.first.toLower() == "content-type";
    }
    if (!typed && !route.untyped)
        head += "Content-Type: text/plain\r\n";
    const bool headOnly = request.method == "HEAD";
    if (route.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!(headOnly && route.headWithoutLength))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (headOnly) {
        send(socket, route, head, QByteArray());
        return;
    }
    // With chunked encoding and sendOnly set, the closing zero chunk is left out, so the stream
    // stays unfinished.
    const QByteArray sent = route.sendOnly >= 0 ? body.left(int(route.sendOnly)) : body;
    QByteArray wire;
    if (route.chunked) {
        const int chunkBytes = 4096;
        for (int at = 0; at < sent.size(); at += chunkBytes) {
            const QByteArray chunk = sent.mid(at, chunkBytes);
            // Each chunk's size line is hexadecimal, as chunked encoding requires: 4096 bytes give
            // "1000".
            wire += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        if (route.sendOnly < 0)
            wire += "0\r\n\r\n";
    } else {
        wire = sent;
    }
    send(socket, route, head, wire);
}

void LoopbackHttpServer::send(QTcpSocket *socket, const Route &route, const QByteArray &head, const QByteArray &body)
{
    // A HEAD answer and an empty body always go out in one write, even on a trickling route.
    if (route.trickleBytes <= 0 || body.isEmpty()) {
        socket->write(head + body);
        if (!route.holdOpen)
            socket->disconnectFromHost();
        return;
    }
    socket->write(head);
    // The timer belongs to the socket, so a client that hangs up ends the trickle.
    auto *timer = new QTimer(socket);
    auto sentBytes = std::make_shared<int>(0);
    // The counter is shared between ticks: for a 10-byte body and trickleBytes 4, the ticks write
    // 4, 4 and 2 bytes, the counter reaches 12 and the timer stops.
    connect(timer, &QTimer::timeout, socket, [socket, timer, sentBytes, body, route] {
        socket->write(body.mid(*sentBytes, route.trickleBytes));
        *sentBytes += route.trickleBytes;
        if (*sentBytes < body.size())
            return;
        timer->stop();
        if (!route.holdOpen)
            socket->disconnectFromHost();
    });
    timer->start(route.trickleMs);
}

bool LoopbackHttpServer::takeRequest(QByteArray &buffer, Request &request)
{
    // A request is incomplete until the blank line after its headers has arrived.
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Lines are split on LF alone; trimming removes the CR left at each line's end.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 2)
        return false;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // Without Content-Length the body length is 0, so a GET is complete at the blank line.
    const int bodyLength = request.headers.value("content-length").toInt();
    if (buffer.size() < headerEnd + 4 + bodyLength)
        return false;
    request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    const int question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    request.body = buffer.mid(headerEnd + 4, bodyLength);
    // Only this request's bytes are removed, so the start of a following request stays in the
    // buffer.
    buffer.remove(0, headerEnd + 4 + bodyLength);
    return true;
}

QList<QPair<QString, QString>> LoopbackHttpServer::formItems(const QByteArray &query)
{
    QList<QPair<QString, QString>> items;
    if (query.isEmpty())
        return items;
    for (QByteArray pair : query.split('&')) {
        // The '+' is turned into a space before percent-decoding, so "%2B" still decodes to a
        // literal plus; "a=1+2&b" gives ("a", "1 2") and ("b", "").
        pair.replace('+', ' ');
        const int equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        items << qMakePair(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return items;
}
