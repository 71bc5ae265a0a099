#pragma once
// The LZ77 variant that compresses the system pages (and some data pages)
// of R2004-family drawings.
#include "dwg/source.h"

namespace dwg::detail {

// Expands `in`; the output never exceeds `maxOut` bytes (more is damage).
QByteArray decompressR2004(const QByteArray &in, qsizetype maxOut, const Source &src);

// Stores `in` as one literal run the decompressor accepts (no matches):
// what the test-drawing writer needs, not a real compressor.
QByteArray storeR2004(const QByteArray &in);

} // namespace dwg::detail
