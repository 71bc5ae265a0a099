#pragma once
// The CAD program's transport, a QLocalSocket, lives in a library of its
// own, libquorvel_cadlink.so beside the program, loaded as a job once
// start-up is done (cad::loadLinkAhead()), or by the first
// connection if that comes first. Qt Network and what it brings with it
// (Kerberos, the proxy library) are slow to load, and the window is shown
// long before the user can ask for the CAD program.
// Internal to the client.
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

class QObject;
namespace jobs {
class Jobs;
}

namespace cad {

// The link library's entry points.
struct SocketLink {
    // A socket connected to the local server at `path`, or nullptr when none
    // listens there: a local server takes or refuses a connection at once.
    std::unique_ptr<QIODevice> (*connectTo)(const QString &path);
    bool (*isConnected)(const QIODevice &socket);
    // `gone` runs, in `context`'s thread, once the peer has closed the connection.
    void (*whenDisconnected)(QIODevice &socket, const QObject *context, std::function<void()> gone);
    // Writes what the socket holds now, without waiting for the event loop.
    void (*flush)(QIODevice &socket);
};

// The link, loaded on first use. Throws cad::Error when it cannot be
// loaded (the installation is broken): no CAD program can be reached then.
const SocketLink &socketLink();
// Loads it as a job of `jobs` on behalf of `context`, telling nothing
// (cad::loadLinkAhead()).
void loadSocketLinkAhead(jobs::Jobs &jobs, QObject *context);

} // namespace cad

// What the link library exports.
extern "C" const cad::SocketLink *quorvel_socketLink();
