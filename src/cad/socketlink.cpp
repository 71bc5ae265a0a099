#include "cad/socketlink.h"

#include "cad/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace cad {

// Beside the program, as it is installed, and nowhere else. Qt keeps a
// library loaded once loaded: a later call only looks it up.
const SocketLink &socketLink()
{
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorvel_cadlink.so")));
    const auto entry = reinterpret_cast<decltype(&quorvel_socketLink)>(library.resolve("quorvel_socketLink"));
    if (!entry)
        throw Error(QStringLiteral("The link to the CAD program could not be loaded: ") + library.errorString());
    return *entry();
}

} // namespace cad
