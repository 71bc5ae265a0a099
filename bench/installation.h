#pragma once
// Where a benchmark's child process finds the program's folders: what the
// parent's AppEnv made, handed over on the command line.
#include "filecore/paths.h"
#include "settings/registry.h"

#include <QStringList>

namespace freshprocess {

// The installation a child runs in, as the benchmark's AppEnv made it.
struct Installation {
    QString appDir, userDir, registryFile, user;

    QStringList arguments() const { return {appDir, userDir, registryFile, user}; }
    static Installation fromArguments(const QStringList &args, int at)
    {
        return {args.value(at), args.value(at + 1), args.value(at + 2), args.value(at + 3)};
    }
    // Points the program's folders, user and settings store at it.
    void use() const
    {
        platform::setAppPath(appDir);
        platform::setUserDataPath(userDir);
        platform::setUserName(user);
        platform::setRegistryFile(registryFile);
    }
};

} // namespace freshprocess
