// The link library (socketlink.h): the CAD program's transport over a
// QLocalSocket.
#include "cad/socketlink.h"

#include <QLocalSocket>

namespace cad {
namespace {

std::unique_ptr<QIODevice> connectTo(const QString &path)
{
    auto socket = std::make_unique<QLocalSocket>();
    // The state is read right after connectToServer with no wait, because a local server takes or
    // refuses at once; in any other state the socket is destroyed with its unique_ptr and nullptr
    // returned.
    socket->connectToServer(path);
    if (socket->state() != QLocalSocket::ConnectedState)
        return nullptr;
    return socket;
}

// The static_cast holds only for devices made by connectTo, which are always QLocalSockets.
const QLocalSocket &local(const QIODevice &socket) { return static_cast<const QLocalSocket &>(socket); }
QLocalSocket &local(QIODevice &socket) { return static_cast<QLocalSocket &>(socket); }

bool isConnected(const QIODevice &socket) { return local(socket).state() == QLocalSocket::ConnectedState; }

void whenDisconnected(QIODevice &socket, const QObject *context, std::function<void()> gone)
{
    QObject::connect(&local(socket), &QLocalSocket::disconnected, context, std::move(gone));
}

void flush(QIODevice &socket) { local(socket).flush(); }

// The entry table, in SocketLink's field order: connectTo, isConnected, whenDisconnected, flush.
constexpr SocketLink kLink{connectTo, isConnected, whenDisconnected, flush};

} // namespace
} // namespace cad

// Unmangled so that QLibrary::resolve finds it by this name; it points at a static constant that
// stays valid while the library is loaded.
extern "C" Q_DECL_EXPORT const cad::SocketLink *quorvel_socketLink() { return &cad::kLink; }
