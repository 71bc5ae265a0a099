#include "cad/socketlink.h"

#include "cad/error.h"
#include "jobs/jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace cad {
namespace {

// Beside the program, as it is installed, and nowhere else.
QString linkPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorvel_cadlink.so"));
}

// Qt keeps a library loaded once loaded: a later call only looks it up.
const SocketLink &loadFrom(const QString &path)
{
    QLibrary library(path);
    const auto entry = reinterpret_cast<decltype(&quorvel_socketLink)>(library.resolve("quorvel_socketLink"));
    if (!entry)
        throw Error(QStringLiteral("The link to the CAD program could not be loaded: ") + library.errorString());
    return *entry();
}

} // namespace

const SocketLink &socketLink() { return loadFrom(linkPath()); }

void loadSocketLinkAhead(jobs::Jobs &jobs, QObject *context)
{
    jobs.run(
        context,
        [path = linkPath()] {
            try {
                loadFrom(path);
                return true;
            } catch (const Error &) {
                return false;
            }
        },
        [](bool) {});
}

} // namespace cad
