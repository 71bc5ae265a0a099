#pragma once
// Decoding the strings stored in drawings.
#include <QByteArray>
#include <QString>

namespace dwg::detail {

// 8-bit text in one of the drawings' code page numbers (the RS at 0x13, or
// the byte before each DWGPROPS string). Unknown numbers read as
// Windows-1252, the usual one.
QString decodeCodePage(const QByteArray &bytes, int codePage);
bool isKnownCodePage(int codePage);

} // namespace dwg::detail
