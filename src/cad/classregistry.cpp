/*
 * Reads and writes the per-user class registry through the platform's initialisation-file
 * functions. findClass reads one section's program and its numbered arguments. registerClass
 * builds the whole section as text, checks that every value fits on one line, and writes the
 * section in a single call.
 */
#include "cad/classregistry.h"

#include "cad/error.h"
#include "filecore/paths.h"
#include "platform/profile.h"

namespace cad {
namespace {

const QString kProgram = QStringLiteral("program");
const QString kArgCount = QStringLiteral("args");

QString argKey(int i) { return QStringLiteral("arg%1").arg(i); }

// An initialisation file holds one value a line.
bool fitsOneLine(const QString &value)
{
    // A null character is refused too, because registerClass separates the section's lines with
    // null characters and an embedded one would split an entry in two.
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QChar(0));
}

} // namespace

QString classRegistryFile()
{
    const QString fromEnv = qEnvironmentVariable("QUORVEL_CAD_CLASSES");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return platform::joinPath(platform::userDataPath(), QStringLiteral("cadclasses.ini"));
}

std::optional<ClassEntry> findClass(const QString &progId, const QString &file)
{
    ClassEntry entry;
    entry.program = platform::GetPrivateProfileString(progId, kProgram, QString(), file);
    // A missing section or an empty program both count as no entry, and nothing more is read.
    if (entry.program.isEmpty())
        return std::nullopt;
    // A missing args key reads as 0, giving no arguments. Keys count from 1, so args=2 reads arg1
    // and arg2, and a missing argN reads as an empty string.
    const int count = platform::GetPrivateProfileInt(progId, kArgCount, 0, file);
    for (int i = 1; i <= count; ++i)
        entry.arguments << platform::GetPrivateProfileString(progId, argKey(i), QString(), file);
    return entry;
}

void registerClass(const QString &progId, const ClassEntry &entry, const QString &file)
{
    QStringList lines{kProgram + QLatin1Char('=') + entry.program,
                      kArgCount + QLatin1Char('=') + QString::number(entry.arguments.size())};
    for (int i = 0; i < entry.arguments.size(); ++i)
        lines << argKey(i + 1) + QLatin1Char('=') + entry.arguments.at(i);
    // A ']' in the name would end the section header early.
    bool ok = fitsOneLine(progId) && !progId.contains(QLatin1Char(']'));
    for (const QString &line : lines)
        ok = ok && fitsOneLine(line);
    if (!ok)
        throw Error(QStringLiteral("The class %1 cannot be registered: a value holds a line break.").arg(progId));
    // One write of the whole section, so a reader never sees half an entry.
    const QString text = lines.join(QChar(0)) + QChar(0);
    if (!platform::WritePrivateProfileSection(progId, text, file))
        throw Error(QStringLiteral("The class registry %1 cannot be written.").arg(file));
}

} // namespace cad
