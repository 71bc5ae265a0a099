#pragma once
// Reading library list files: one drawing a line, its full path, a ";" and
// its label. The windows read the file afresh on every page turn and every
// selection (so an edit made on disk shows at once); these readers keep that
// cheap by decoding only the lines asked for, each by itself as the lines of
// any text file are (platform/textcodec.h).
#include <QList>
#include <QString>
#include <QStringView>

namespace browse {

struct ListEntry {
    QString path;
    QString label;
    bool operator==(const ListEntry &) const = default;
};
} // namespace browse
Q_DECLARE_TYPEINFO(browse::ListEntry, Q_RELOCATABLE_TYPE);
namespace browse {

// Splits a line at its LAST ";": a path may hold ";", a label cannot. A line
// without ";" is all path with an empty label.
ListEntry splitListLine(QStringView line);

// Every drawing of the list, in file order. Empty lines are not drawings and
// are skipped, so entry i is always the list box's entry i. `ok` is false
// when the file cannot be read.
QList<ListEntry> readList(const QString &path, bool *ok = nullptr);

// Drawings `first` to `first + count - 1` (numbered from 1, as the lines of
// the list box are) and the number of drawings the file holds.
struct ListSlice {
    QList<ListEntry> entries;
    int total = 0;
    bool ok = false;
};
ListSlice readSlice(const QString &path, int first, int count);

} // namespace browse
