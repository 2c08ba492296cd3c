#include "kit/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>
#include <unistd.h>

namespace kit {

namespace {

const QByteArray kRaiseRequest = "raise\n";
const QByteArray kRaiseAnswer = "ok\n";

// Asks a running instance to raise its window. True when one took the request.
bool AskRunningInstance(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The request sits in the socket now; the running instance handles it as soon as its event
    // loop runs (it may still be busy starting up), so a missing answer is not a failure.
    if (socket.bytesAvailable() == 0)
        socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace

void BringToFront(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized()) {
        window->showNormal();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultName() {
    return QStringLiteral("sortilan-%1").arg(qulonglong(::getuid()));
}

bool SingleInstance::TryBecomePrimary(const QString& name, int timeoutMs) {
    // Two starts at the same moment take turns here; a lock left by a killed process is stale
    // and taken over.
    QLockFile turn(QDir::temp().filePath(name + QStringLiteral(".lock")));
    turn.setStaleLockTime(0);
    const bool haveTurn = turn.tryLock(timeoutMs);

    if (AskRunningInstance(name, timeoutMs))
        return false;

    // Nobody answered: whatever socket is left under the name belongs to no live process.
    QLocalServer::removeServer(name);
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(name))
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    if (haveTurn)
        turn.unlock();
    return true;
}

void SingleInstance::AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine();
            if (request == kRaiseRequest) {
                socket->write(kRaiseAnswer);
                socket->flush();
                emit RaiseRequested();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        // The request may already have arrived with the connection.
        handle();
    }
}

} // namespace kit
