#include "filecore/profiletext.h"

#include "filecore/filereplace.h"
#include "filecore/paths.h"
#include "filecore/textcodec.h"
#include "filecore/textfile.h"

#include <QFileInfo>

#include <cerrno>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Ini = ProfileText;

// For reading: a file that is absent or cannot be read gives every default.
Ini load(const QString &file)
{
    return Ini{readLines(resolveCaseInsensitive(file))};
}

// "[name]" with blanks around allowed; returns the name or nothing.
std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';'));
}

QString keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

// Line range [first, end) of the first section of that name; first = header.
struct Range { qsizetype header = -1, end = -1; };

Range findSection(const Ini &ini, const QString &section)
{
    Range r;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const auto name = sectionName(ini.lines[i]);
        if (!name)
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (name->compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            r.header = i;
    }
    if (r.header >= 0)
        r.end = ini.lines.size();
    return r;
}

qsizetype findKey(const Ini &ini, const Range &r, const QString &key)
{
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        const QString &l = ini.lines[i];
        if (isComment(l) || !l.contains(QLatin1Char('=')))
            continue;
        if (keyOf(l).compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Index after the section's last entry, so new keys land at its end and the
// blank lines and comments before the next section stay where they are.
qsizetype sectionTail(const Ini &ini, const Range &r)
{
    qsizetype at = r.end;
    while (at - 1 > r.header) {
        const QString t = ini.lines[at - 1].trimmed();
        if (!t.isEmpty() && !isComment(t))
            break;
        --at;
    }
    return at;
}

QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

// The value of a "key=value" line, as every reader takes it.
QString valueOf(const QString &line)
{
    return unquote(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

// The section's header index, appending the section when the file lacks it.
Range ensureSection(Ini &ini, const QString &section)
{
    Range r = findSection(ini, section);
    if (r.header < 0) {
        ini.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        r = Range{ini.lines.size() - 1, ini.lines.size()};
    }
    return r;
}

} // namespace

QString storedValue(const QString &value)
{
    return unquote(value) == value ? value : QLatin1Char('"') + value + QLatin1Char('"');
}

ProfileText readProfile(const QString &file) { return load(file); }

ProfileText readProfile(const Folder &folder, const QString &name, FileFault *fault)
{
    FileFault why;
    QByteArray bytes;
    if (const int fd = folder.openToRead(name, why); fd >= 0) {
        struct stat status {};
        why = readOpenFile(fd, bytes, status);
        ::close(fd);
    }
    if (fault)
        *fault = why;
    LineFile file;
    file.decode(bytes);
    return ProfileText{file.lines()};
}

QString GetPrivateProfileString(const QString &section, const QString &key,
                                const QString &def, const QString &file)
{
    return load(file).string(section, key, def);
}

int GetPrivateProfileInt(const QString &section, const QString &key, int def,
                         const QString &file)
{
    return load(file).integer(section, key, def);
}

std::optional<QString> ProfileText::value(const QString &section, const QString &key) const
{
    const Range r = findSection(*this, section);
    if (r.header < 0)
        return std::nullopt;
    const qsizetype k = findKey(*this, r, key);
    if (k < 0)
        return std::nullopt;
    return valueOf(lines[k]);
}

QString ProfileText::string(const QString &section, const QString &key, const QString &def) const
{
    if (auto stored = value(section, key))
        return *stored;
    // Windows cuts the default's trailing blanks off, but never its first
    // character: a default of " " comes back as " ", which callers use to
    // tell "no value" from an empty one.
    QString trimmed = def;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return trimmed;
}

int ProfileText::integer(const QString &section, const QString &key, int def) const
{
    const auto v = value(section, key);
    if (!v || v->isEmpty())
        return def;
    // The number the value begins with; no digits read as 0. Digits beyond
    // 32 bits wrap round, as in Windows' reader, which files made there rely on.
    qsizetype i = 0;
    bool negative = false;
    if (i < v->size() && (v->at(i) == QLatin1Char('-') || v->at(i) == QLatin1Char('+')))
        negative = v->at(i++) == QLatin1Char('-');
    quint32 n = 0;
    for (; i < v->size() && v->at(i).unicode() >= '0' && v->at(i).unicode() <= '9'; ++i)
        n = n * 10u + quint32(v->at(i).unicode() - '0');
    return static_cast<qint32>(negative ? 0u - n : n);
}

QList<ProfileEntry> ProfileText::section(const QString &name) const
{
    const Range r = findSection(*this, name);
    QList<ProfileEntry> entries;
    for (qsizetype i = r.header + 1; r.header >= 0 && i < r.end; ++i) {
        const QString &l = lines[i];
        if (!isComment(l) && l.contains(QLatin1Char('=')))
            entries.append({keyOf(l), valueOf(l), l.mid(l.indexOf(QLatin1Char('=')) + 1)});
    }
    return entries;
}

void ProfileText::writeString(const QString &section, const QString &key, const QString &value)
{
    const Range r = ensureSection(*this, section);
    const qsizetype k = findKey(*this, r, key);
    if (k >= 0) {
        // Keep the stored spelling of the key.
        lines[k] = keyOf(lines[k]) + QLatin1Char('=') + value;
    } else {
        lines.insert(sectionTail(*this, r), key + QLatin1Char('=') + value);
    }
}

void ProfileText::writeSection(const QString &section, const QString &text)
{
    QStringList entries = text.split(QChar(u'\0'));
    entries.removeAll(QString());
    replaceSection(section, entries);
}

void ProfileText::replaceSection(const QString &section, const QStringList &entries)
{
    const Range r = ensureSection(*this, section);
    const qsizetype tail = sectionTail(*this, r);
    // Made in one pass: an insert per entry would move every line after the
    // section once for each entry.
    QStringList replaced;
    replaced.reserve(r.header + 1 + entries.size() + lines.size() - tail);
    replaced << lines.sliced(0, r.header + 1) << entries << lines.sliced(tail);
    lines = std::move(replaced);
}

namespace {
// The file's change as `edit` makes it of the file's settings lines.
FileEdit profileEdit(const std::function<FileFault(ProfileText &)> &edit)
{
    return [&edit](QByteArray &content, bool exists) {
        LineFile stored;
        stored.decode(content);
        ProfileText text{stored.lines()};
        if (const FileFault refused = edit(text); !refused.ok())
            return refused;
        // Windows restoring their options write back what the file holds:
        // that is no change, and rewriting would only wait for the disk. A
        // missing file left without a line is not made.
        if (text.lines == stored.lines())
            return exists ? FileFault{} : FileFault{FileFault::Missing, ENOENT};
        content = stored.encode(text.lines);
        return FileFault{};
    };
}
} // namespace

FileFault changeProfile(const QString &file, const std::function<FileFault(ProfileText &)> &edit, const LockWait &wait)
{
    const QString target = resolveCaseInsensitive(file);
    // The private folder may have been removed while the program ran.
    if (QFileInfo(target).absolutePath() == userDataLocation())
        userDataPath();
    return changeFile(target, profileEdit(edit), &TempName::hiddenBeside, wait);
}

FileFault changeProfile(const Folder &folder, const QString &name, const std::function<FileFault(ProfileText &)> &edit,
                        const LockWait &wait)
{
    return changeFile(folder, name, profileEdit(edit), &TempName::hiddenBeside, wait);
}

FileFault writeProfileString(const QString &section, const QString &key, const QString &value, const QString &file)
{
    return changeProfile(file, [&](ProfileText &text) {
        text.writeString(section, key, value);
        return FileFault{};
    });
}

FileFault writeProfileSection(const QString &section, const QString &text, const QString &file)
{
    return changeProfile(file, [&](ProfileText &ini) {
        ini.writeSection(section, text);
        return FileFault{};
    });
}

} // namespace platform
