// libFuzzer target for the settings reader (platform/profile.h) and the
// library index it holds (library/index.h). Any bytes as the master folder's
// "Quorvel.ini" must be read without a crash or a read outside a buffer, and:
//
// - every key of the sections the program reads is found again by its
//   name, and its value (and the text stored after its "=") written with
//   storedValue() reads back as it was;
// - a change of the index that changes no name writes the names it read,
//   and they read back as written: a name from a colleague's program
//   (" Doors " in quotes, a NUL) never comes back as another name.
#include "library/index.h"
#include "library/masterfolder.h"
#include "platform/profile.h"
#include "scratch.h"

#include <cstdint>

using fuzz::check;

namespace {

const char *const kSections[] = {"Library", "Path", "LibLoad", "Settings", "FileLog", "Printing",
                                 "ShopCart", "masterxref", "MyLib", "acadver"};

void checkStored(const QString &value)
{
    const platform::ProfileText one{{QStringLiteral("[s]"), QStringLiteral("k=") + platform::storedValue(value)}};
    check(one.value(QStringLiteral("s"), QStringLiteral("k")) == value, "a value written as stored reads back as it was");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("Quorvel.ini");
    fuzz::scratchFile(name, bytes);
    static const library::MasterFolder master(fuzz::scratchFolder());

    platform::FileFault fault;
    const platform::ProfileText profile = platform::readProfile(master.folder(), name, &fault);
    check(fault.ok(), "a plain file is read");
    for (const char *section : kSections) {
        const QString s = QLatin1String(section);
        const QList<platform::ProfileEntry> entries = profile.section(s);
        for (const platform::ProfileEntry &e : entries) {
            check(profile.value(s, e.key).has_value(), "a key is found by its name");
            profile.integer(s, e.key, -1);
            checkStored(e.value);
            checkStored(e.stored);
        }
    }

    const library::Index before(master);
    const auto written = library::changeIndex(master, [](QStringList &, QString *) { return true; }, nullptr, 0);
    if (written) {
        QStringList sorted = before.names();
        library::sortNames(sorted);
        check(*written == sorted, "a change that changes no name writes the names it read");
        check(library::Index(master).names() == *written, "the index reads back as it was written");
    }
    return 0;
}
