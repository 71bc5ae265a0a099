#pragma once
// The user's personal library list: one drawing a line, "path;label".
// Entry k is the k-th line that is not empty (as the main window counts
// them); every other line, a malformed one too, is kept as it stands. Each
// change rereads the file and replaces it in one atomic rename, so a failed
// read or write never leaves the user with less than the list had.
#include <QString>
#include <QStringList>

namespace libedit {

class PersonalList {
public:
    enum class Result {
        Done,
        Unreadable,   // the file could not be read: nothing was written
        Unwritable,   // the new list could not be written: the old one stands
        Changed,      // the file no longer holds the entries shown: nothing was written
    };

    explicit PersonalList(const QString &path);
    QString path() const { return m_path; }

    // Creates the file empty only when there is none; false when it still
    // does not exist afterwards.
    bool createIfAbsent() const;

    // The path part of every entry; `ok` false when the file cannot be read.
    QStringList paths(bool *ok = nullptr) const;
    // The label of entry `entry` ("" when there is none).
    QString label(int entry) const;

    // Appends one line "path;label" for each drawing.
    Result append(const QStringList &drawings) const;
    // The entry at `entry`, when the file still shows `shown`.
    Result remove(int entry, const QStringList &shown) const;
    Result relabel(int entry, const QString &label, const QStringList &shown) const;
    // Leaves an empty list.
    Result clear() const;

private:
    template <class Edit> Result rewrite(const QStringList *shown, Edit edit) const;
    bool write(const QStringList &lines) const;

    QString m_path;
};

// The label a drawing gets when it is added: its file name upper-cased with
// the first two ".DWG" taken out; a ";" is left out too, since a line ends
// its path at its last ";".
QString labelForDrawing(const QString &path);

// A label the user typed: refused when it holds ";" or a line break.
bool isValidLabel(const QString &label);

} // namespace libedit
