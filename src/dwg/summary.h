#pragma once
// The summary information of R2004 and later drawings: eight strings, three
// time stamps, then the custom name/value pairs.
#include "dwg/source.h"

namespace dwg::detail {

// `wide`: strings are UTF-16 (R2007 and later); else 8-bit in `codePage`.
// `strict` also requires the two zero RLs that end the data, which guards a
// read that starts from an address not checked by a section map.
Properties parseSummary(Cursor &c, bool wide, int codePage, bool strict);

// The inverse, for the test-drawing writer (8-bit text as Windows-1252).
QByteArray writeSummary(const Properties &p, bool wide);

} // namespace dwg::detail
