// libFuzzer target for the list reader (library/listfile.h). Any bytes in a
// list file must be read without a crash or a read outside a buffer, and the
// reader's lines must be the text reader's lines of the same bytes
// (filecore/textcodec.h): the editors rewrite a UTF-16 list through the text
// reader, changing its line n for the line n a window shows. So:
//
// - both find as many lines, each line's span follows the one before it,
//   and the last ends where the file's whole code units end (the odd last
//   byte of a UTF-16 file is half a unit, in no line);
// - a line reads as the text reader reads it, split at its last ";"; a
//   line too long to show whole is a prefix of it, cut where it is cut, on
//   both sides of the same ";";
// - the drawings are the lines holding at least one character, and every
//   entry reads the same one at a time and in one pass.
#include "library/listfile.h"
#include "filecore/textcodec.h"
#include "scratch.h"

#include <QList>

#include <algorithm>
#include <cstdint>

using fuzz::check;
using library::ListEntry;
using library::View;

namespace {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

QList<ListEntry> inOnePass(const library::ListLines &lines, View view)
{
    QList<ListEntry> out;
    lines.forEach(view, [&](int index, const ListEntry &e) {
        check(index == out.size(), "one pass goes in order");
        out.append(e);
        return true;
    });
    return out;
}

// `cut` is `whole` as far as a window shows it: kShownBytes, less a
// character split there.
void checkCut(const QString &whole, const QString &cut, int unit)
{
    const qsizetype shown = std::min<qsizetype>(whole.size(), library::kShownBytes / unit);
    check(whole.startsWith(cut) && cut.size() >= shown - 1, "a long line is cut where it shows, at its last \";\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    library::ListFile list = library::ListFile::atPath(fuzz::scratchFile(QStringLiteral("fuzz.lst"), bytes));
    check(list.refresh().ok(), "a plain file is read");
    const library::ListLines lines = list.lines();

    platform::LineFile text;
    text.decode(bytes);
    const int count = lines.count(View::All);
    check(count == text.lines().size(), "as many lines as the text reader finds");

    const bool wide = lines.isUtf16();
    const int unit = wide ? 2 : 1;
    QList<ListEntry> all;
    int drawings = 0;
    qint64 next = count > 0 ? lines.span(0, View::All).start : 0;
    for (int i = 0; i < count; ++i) {
        const library::LineSpan span = lines.span(i, View::All);
        check(span.start == next && span.length >= 0 && span.ending >= 0 && span.ending <= 2 * unit,
              "each line follows the one before it");
        next = span.start + span.length + span.ending;
        check(next <= qint64(size), "a line lies inside the file");
        const QByteArray raw = lines.bytes(i, View::All);
        check(raw == bytes.sliced(span.start, span.length), "a line's bytes are its span");
        if (span.length >= unit)
            ++drawings;

        const QString &want = text.lines().at(i);
        const ListEntry entry = lines.entry(i, View::All);
        const ListEntry whole = library::splitListLine(want);
        all.append(entry);
        if (!lines.isCut(i, View::All)) {
            check(lines.text(i, View::All) == want, "a line reads as the text reader reads it");
            check(entry == whole, "a line is split at its last \";\"");
        } else if (wide || isAscii(raw)) {
            checkCut(whole.path, entry.path, unit);
            checkCut(whole.label, entry.label, unit);
        }
    }
    check(count == 0 || next == (wide ? qint64(size) & ~qint64(1) : qint64(size)), "the last line ends where the file ends");

    check(lines.count(View::Drawings) == drawings, "the drawings are the lines that hold a character");
    QList<ListEntry> shown;
    for (int d = 0; d < drawings; ++d) {
        const int line = lines.lineOf(d, View::Drawings);
        check(line >= 0 && line < count && lines.span(line, View::All).length >= unit, "a drawing is a line with a character");
        check(d == 0 || line > lines.lineOf(d - 1, View::Drawings), "the drawings are in file order");
        shown.append(lines.entry(d));
    }
    check(inOnePass(lines, View::All) == all && inOnePass(lines, View::Drawings) == shown,
          "one pass reads what one at a time reads");
    check(lines.entry(count, View::All) == ListEntry{} && lines.entry(-1) == ListEntry{}, "out of range is empty");
    return 0;
}
