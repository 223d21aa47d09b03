#include "loopback_server.h"

#include <QTcpSocket>

namespace ebook::test {

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Respond(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QByteArray LoopbackServer::origin() const {
    return "http://127.0.0.1:" + QByteArray::number(server_.serverPort());
}

bool LoopbackServer::WasRequested(const QByteArray &pathPrefix) const {
    for (const QByteArray &target : requested_)
        if (target.startsWith(pathPrefix))
            return true;
    return false;
}

void LoopbackServer::Respond(QTcpSocket *socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray target = line.size() > 1 ? line[1] : QByteArray("/");
    requested_ << target;
    const auto it = answers_.constFind(target);
    LoopbackServer::Answer answer;
    if (it != answers_.constEnd())
        answer = *it;
    else
        answer = {404, "text/plain", "not found", {}};
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n" +
                      "Content-Type: " + answer.contentType + "\r\n" +
                      "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n" +
                      "Cache-Control: no-store\r\nConnection: close\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    socket->write(head + "\r\n" + answer.body);
    socket->disconnectFromHost();
}

} // namespace ebook::test
