#pragma once
// R2000 drawings (and R13/R14 ones saved down by a later program) keep
// their properties in an XRECORD named "DWGPROPS" in the named object
// dictionary. We reach it through the object map (handle
// to file offset) and the dictionary objects, never by scanning the file.
#include "dwg/bits.h"
#include "dwg/source.h"

namespace dwg::detail::r2000 {

constexpr qint64 kLocatorCount = 0x15;
constexpr int kObjectMapLocator = 2;
constexpr int kDictionaryType = 42;
constexpr int kXRecordType = 79;
constexpr int kFirstClassType = 500;   // types listed in the classes section
constexpr quint64 kUsualDictionaryHandle = 0xC;
extern const char kCookie[];   // "DWGPROPS COOKIE"

Properties readProperties(const Source &src);

// The XRECORD's data bytes for `p` (at most ten custom properties), for the
// test-drawing writer.
QByteArray writeDwgProps(const Properties &p);

} // namespace dwg::detail::r2000
