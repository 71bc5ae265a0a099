#include "cad/socketlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace cad {

// Beside the program, as it is installed, and nowhere else. Qt keeps a
// library loaded once loaded: a later call only looks it up.
const SocketLink *socketLink(QString *why)
{
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorvel_cadlink.so")));
    const auto entry = reinterpret_cast<decltype(&quorvel_socketLink)>(library.resolve("quorvel_socketLink"));
    if (!entry) {
        if (why)
            *why = library.errorString();
        return nullptr;
    }
    return entry();
}

} // namespace cad
