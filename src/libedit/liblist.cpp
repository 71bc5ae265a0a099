#include "libedit/liblist.h"

#include "insert/blockcommand.h"
#include "library/index.h"
#include "platform/filelock.h"
#include "platform/textcodec.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace libedit {
namespace {
// A UTF-16 list (rare, made by hand on Windows).
bool isWide(const library::ListLines &lines)
{
    const auto mark = lines.byteOrderMark();
    return mark == platform::ByteOrderMark::Utf16LE || mark == platform::ByteOrderMark::Utf16BE;
}
} // namespace

QString defaultLabel(const QString &pathOrName)
{
    // A file may be named "a;b.dwg": a ";" kept in the label would move the
    // line's split at its last ";" into the label, and the line would read
    // back as another drawing.
    return insert::blockName(pathOrName).remove(QLatin1Char(';'));
}

bool fitsOnOneLine(const QString &path)
{
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

QString lineBreakRefusal() { return QStringLiteral("A drawing whose name holds a line break cannot be added."); }

QString labelProblem(const QString &label)
{
    if (label.contains(QLatin1Char(';')) || label.contains(QLatin1Char('\r')) || label.contains(QLatin1Char('\n')))
        return QStringLiteral("A drawing label cannot hold \";\" or a line break.");
    return {};
}

ListChange ListChange::append(QStringList lines) { return {Kind::Append, 0, std::move(lines)}; }
ListChange ListChange::remove(int index) { return {Kind::Remove, index, {}}; }
ListChange ListChange::swapWithNext(int upper) { return {Kind::Swap, upper, {}}; }
ListChange ListChange::relabel(int index, const QString &label) { return {Kind::Relabel, index, {label}}; }
ListChange ListChange::removeAll() { return {Kind::RemoveAll, 0, {}}; }

bool ListChange::inRange(int count) const
{
    switch (m_kind) {
    case Kind::Remove:
    case Kind::Relabel:
        return m_index >= 0 && m_index < count;
    case Kind::Swap:
        return m_index >= 0 && m_index + 1 < count;
    case Kind::Append:
    case Kind::RemoveAll:
        break;
    }
    return true;
}

QStringList ListChange::applied(QStringList lines) const
{
    if (!inRange(int(lines.size())))
        return lines;
    switch (m_kind) {
    case Kind::Append:
        return lines + m_lines;
    case Kind::Remove:
        lines.removeAt(m_index);
        break;
    case Kind::Swap:
        lines.swapItemsAt(m_index, m_index + 1);
        break;
    case Kind::Relabel:
        lines[m_index] = library::joinListLine(library::splitListLine(lines[m_index]).path, m_lines.value(0));
        break;
    case Kind::RemoveAll:
        return {};
    }
    return lines;
}

QByteArray ListChange::applied(const QByteArray &content, const library::ListLines &shown) const
{
    if (!inRange(shown.count(library::View::All)))
        return content;
    // A UTF-16 list is decoded whole and written back in UTF-16.
    if (isWide(shown)) {
        platform::LineFile file;
        file.decode(content);
        return file.encode(applied(file.lines()));
    }
    return spliced(content, shown);
}

// The bytes of a list of single-byte lines (UTF-8 or Windows-1252) with the
// change made in place: every line it does not touch keeps its bytes and
// its ending, and a line it writes is UTF-8 ended by CR LF.
QByteArray ListChange::spliced(const QByteArray &content, const library::ListLines &shown) const
{
    using library::View;
    const int count = shown.count(View::All);
    const auto lineAt = [&](int index) { return shown.span(index, View::All); };
    const auto bytesOf = [&](const library::LineSpan &s) { return QByteArrayView(content).sliced(s.start, s.length); };
    const auto endingOf = [&](const library::LineSpan &s) { return QByteArrayView(content).sliced(s.start + s.length, s.ending); };
    QByteArray out;
    switch (m_kind) {
    case Kind::Append:
        return content + appended(shown);
    case Kind::Remove: {
        const library::LineSpan s = lineAt(m_index);
        return QByteArray(content).remove(s.start, s.length + s.ending);
    }
    case Kind::Swap: {
        const library::LineSpan a = lineAt(m_index), b = lineAt(m_index + 1);
        const qint64 end = b.start + b.length + b.ending;
        // Each ending stays where it was: a last line without one stays without.
        out = content.first(a.start);
        out += bytesOf(b);
        out += endingOf(a);
        out += bytesOf(a);
        out += endingOf(b);
        out += QByteArrayView(content).sliced(end);
        return out;
    }
    case Kind::Relabel: {
        const library::LineSpan s = lineAt(m_index);
        // The whole line, however long: its path is written back whole.
        const QString line = platform::decodeLine(bytesOf(s));
        const QString path = library::splitListLine(line).path;
        return QByteArray(content).replace(s.start, s.length, library::joinListLine(path, m_lines.value(0)).toUtf8());
    }
    case Kind::RemoveAll:
        // A byte-order mark stays: the file keeps its encoding.
        return count > 0 ? content.first(lineAt(0).start) : content;
    }
    return content;
}

QByteArray ListChange::appended(const library::ListLines &shown) const
{
    if (m_kind != Kind::Append)
        return {};
    QByteArray out;
    // A last line without an ending gets one before the new lines.
    if (const int count = shown.count(library::View::All); count > 0 && shown.span(count - 1, library::View::All).ending == 0)
        out += "\r\n";
    for (const QString &line : m_lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

namespace {

// Appends `added` to `list` in place, under the lock a rewrite takes, when
// it is still the version `shown`: only the new lines are written, however
// long the list. A failed append is cut back off.
ListWrite appendToList(const library::ListFile &list, const library::ListLines &shown, const QByteArray &added,
                       platform::FileFault &why, const std::function<bool()> &stillListed)
{
    using platform::FileFault;
    QString target;
    if (why = platform::fileWritten(list.folder(), list.fileName(), target); !why.ok())
        return ListWrite::Failed;
    const platform::FileLock lock(list.folder(), target);
    if (!lock.isLocked()) {
        why = lock.fault();
        return ListWrite::Failed;
    }
    if (stillListed && !stillListed())
        return ListWrite::Unlisted;
    const int fd = list.folder().openBeneath(target, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0, why);
    if (fd < 0)
        return why.kind == FileFault::Missing || why.error == ENOENT ? ListWrite::Missing : ListWrite::Failed;
    ListWrite result = ListWrite::Done;
    why = {};
    if (!shown.isVersionAt(fd)) {
        result = ListWrite::Changed;
    } else if (!platform::writeAll(fd, added) || ::fsync(fd) != 0) {
        why = FileFault::fromErrno(errno);
        result = ListWrite::Failed;
        // Whole or not at all: no half line is left for the next append to join.
        if (::ftruncate(fd, shown.size()) != 0)
            why = FileFault::fromErrno(errno);
    }
    ::close(fd);
    return result;
}

} // namespace

ListWrite rewriteList(library::ListFile &list, const library::ListLines &shown, const ListChange &change,
                      platform::FileFault *why, const std::function<bool()> &stillListed)
{
    // The check and the rename happen under one hold of the list's lock: a
    // change another process makes in between would otherwise be written
    // over unseen. A rename or delete of the library takes it too, so none
    // falls between them.
    if (const QByteArray added = change.appended(shown); !added.isEmpty() && !isWide(shown)) {
        platform::FileFault fault;
        const ListWrite result = appendToList(list, shown, added, fault, stillListed);
        if (why)
            *why = fault;
        list.refresh();
        return result;
    }
    ListWrite result = ListWrite::Failed;
    const platform::FileFault fault = platform::changeFile(
        list.folder(), list.fileName(),
        [&](QByteArray &content, bool exists) {
            result = stillListed && !stillListed() ? ListWrite::Unlisted : exists ? ListWrite::Done : ListWrite::Missing;
            // A list the index no longer names, or one that is gone, is
            // neither written nor made again.
            if (result != ListWrite::Done)
                return platform::FileFault{platform::FileFault::Missing, ENOENT};
            // The file as it stands under the lock, against the version
            // shown: the bytes read are that version's only when it is.
            list.refresh();
            if (!list.lines().isSameVersion(shown) || content.size() != shown.size())
                result = ListWrite::Changed;
            else
                content = change.applied(content, shown);
            return platform::FileFault{};
        },
        &library::listRewriteFiles);
    if (!fault.ok() && fault.kind != platform::FileFault::Missing)
        result = ListWrite::Failed;
    if (why)
        *why = fault;
    list.refresh();
    return result;
}

bool createListFile(const library::ListFile &list, platform::FileFault *why)
{
    platform::FileFault fault;
    const int fd = list.folder().openBeneath(list.fileName(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666, fault);
    if (why)
        *why = fault;
    if (fd < 0)
        return false;
    list.folder().shareMadeFile(fd);
    ::close(fd);
    return true;
}

QString listCreateMessage(const QString &name, const QString &listFile, const platform::FileFault &why)
{
    if (why.error == EEXIST)
        return QStringLiteral("A library list named \"%1\" already exists:\r\n%2").arg(name, listFile);
    return QStringLiteral("A library list named \"%1\" cannot be made:\r\n%2\r\n%3").arg(name, listFile, why.reason());
}

QString listWriteMessage(ListWrite result, const QString &listFile, const platform::FileFault &why)
{
    switch (result) {
    case ListWrite::Done:
        return {};
    case ListWrite::Changed:
        return QStringLiteral("The library list was changed by someone else:\r\n%1\r\nIt has been read again; please repeat your change.").arg(listFile);
    case ListWrite::Missing:
        return QStringLiteral("The library list file is missing:\r\n%1").arg(listFile);
    case ListWrite::Unlisted:
        return QStringLiteral("The library was renamed or deleted by someone else:\r\n%1\r\n"
                              "Nothing was written. The library names have been read again.").arg(listFile);
    case ListWrite::Failed:
        break;
    }
    QStringList text{QStringLiteral("The library list could not be written:"), listFile};
    if (!why.ok())
        text << why.reason();
    // The reason of a list that could not be read says so itself.
    if (why.kind != platform::FileFault::Unreadable)
        text << QStringLiteral("It is unchanged.");
    return text.join(QStringLiteral("\r\n"));
}

} // namespace libedit
