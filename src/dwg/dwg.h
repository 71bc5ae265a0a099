#pragma once
// Reading the two things Quorvel needs from a drawing file, without reading
// the drawing itself: the preview image that CAD programs store in it, and
// the drawing properties (title, comments, keywords, custom properties).
// Both readers touch only the few parts of the file they need.
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace dwg {

// Anything that is not a readable drawing: missing, empty, cut short,
// another format, a damaged map or page. The message names the file and
// the fault.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A valid drawing that stores no usable image (no preview block, an empty
// block, only a metafile, or a password-protected preview).
class NoPreview : public Error {
public:
    using Error::Error;
};

// The stored preview of an R13 to R2018 drawing. Where the block holds
// several images, the largest. Throws NoPreview or Error.
QImage readPreview(const QString &path);

struct Properties {
    QString title, subject, author, keywords, comments, lastSavedBy,
        revisionNumber, hyperlinkBase;
    QList<QPair<QString, QString>> custom;  // in stored order

    bool operator==(const Properties &) const = default;
};

// The drawing properties; an empty Properties where the drawing stores none.
// Throws Error for anything that is not a readable drawing.
Properties readProperties(const QString &path);

// The version of a drawing file that a reader read: its size and
// modification time (nanoseconds since the epoch), as the open file gave
// them. A size of -1: no file was read.
struct FileStamp {
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const FileStamp &) const = default;
};

// The same, with the version of the file they come from in `stamp`, which
// is set as soon as the file is open as a file, so also when reading it
// then fails. Costs no look at the file besides the reader's own.
Properties readProperties(const QString &path, FileStamp *stamp);

} // namespace dwg
