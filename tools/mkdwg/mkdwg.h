#pragma once
// Writing small drawing files that hold only what Quorvel reads from
// drawings: a preview image and the drawing properties. R2000 files keep the
// properties in a DWGPROPS record reached through an object map and the
// named object dictionary; R2004-format files (and R2018, which only swaps
// the strings to UTF-16 and the image to PNG) use the paged container with
// its encrypted header, page map and section map.
#include "dwg/dwg.h"

#include <QImage>
#include <QString>

namespace mkdwg {

enum class Format { R2000, R2004, R2018 };

// How a bitmap preview's pixels are stored (the values are the bitmap
// header's): 8-bit indices as they are, run-length coded 8-bit, or
// run-length coded 4-bit with a palette of sixteen.
enum class Compression { None = 0, Rle8 = 1, Rle4 = 2 };

struct Drawing {
    Format format = Format::R2004;
    QImage preview;                 // a null image stores a block without one
    QList<QImage> morePreviews;     // further images after it, as some writers store
    Compression compression = Compression::None;   // of bitmap previews (not R2018's PNG)
    dwg::Properties properties;     // R2000 keeps at most ten custom ones
    quint64 dictionaryHandle = 0xC; // R2000: where the named object dictionary lives
};

QByteArray build(const Drawing &drawing);
// A preview image as a packed bitmap (header, palette, pixels), as drawings
// store it.
QByteArray dib(const QImage &image, Compression compression);
// Writes atomically; throws dwg::Error naming the file when it cannot.
void write(const QString &path, const Drawing &drawing);

// The placeholder shown for a drawing that cannot be read: a crossed-out sheet.
QImage failedPreview();
void writeFailed(const QString &path);

// The demo library in the application folder: the drawings in "demo/",
// the list "Demo Details.lst" and its entry in "Quorvel.ini". Returns the
// number of drawings written.
int writeDemoLibrary(const QString &appDir);

extern const char kDemoLibraryName[];   // "Demo Details"

} // namespace mkdwg
