#pragma once
// The one writer of the program's settings files: every write of a setting
// hands it its result, and a failed write is told to whoever can say so
// (the window, in its own words), once until a write of that file works
// again: the user hears of a failure once, not at every setting the
// program writes after it.
#include "filecore/filefault.h"

#include <QSet>
#include <QString>

#include <functional>

namespace platform {

class SettingsWriter {
public:
    // Told the failed file's full path and why it could not be written.
    using Teller = std::function<void(const QString &file, const QString &reason)>;
    explicit SettingsWriter(Teller tell);

    // A write of `file` ended with `fault`: remembered, and told when it is
    // the first failure since the file was last written. Returns fault.ok().
    bool collect(const QString &file, const FileFault &fault);

private:
    Teller m_tell;
    QSet<QString> m_told;   // files whose failure has been told
};

} // namespace platform
