/*
 * Maps a drawing's code page number to a text codec name through a fixed table and decodes 8-bit
 * strings with it. Bytes that are all below 0x80 skip the codecs. Other bytes go through a decoder
 * that each thread opens once per code page number and then reuses. Numbers the table lacks, and
 * names the Qt build cannot open, fall back to windows-1252.
 */
#include "dwg/text.h"

#include <QStringDecoder>
#include <algorithm>
#include <map>

namespace dwg::detail {
namespace {

struct CodePage {
    int number;
    const char *name;
};

// Numbers absent from this table (23 to 27, 43, or anything above 44) make isKnownCodePage false
// and read as windows-1252. Numbers 22 and 38 both give Shift_JIS.
const CodePage kCodePages[] = {
    {1, "US-ASCII"},      {2, "ISO-8859-1"},    {3, "ISO-8859-2"},    {4, "ISO-8859-3"},
    {5, "ISO-8859-4"},    {6, "ISO-8859-5"},    {7, "ISO-8859-6"},    {8, "ISO-8859-7"},
    {9, "ISO-8859-8"},    {10, "ISO-8859-9"},   {11, "IBM437"},       {12, "IBM850"},
    {13, "IBM852"},       {14, "IBM855"},       {15, "IBM857"},       {16, "IBM860"},
    {17, "IBM861"},       {18, "IBM863"},       {19, "IBM864"},       {20, "IBM865"},
    {21, "IBM869"},       {22, "Shift_JIS"},    {28, "windows-1250"}, {29, "windows-1251"},
    {30, "windows-1252"}, {31, "GB2312"},       {32, "windows-1253"}, {33, "windows-1254"},
    {34, "windows-1255"}, {35, "windows-1256"}, {36, "windows-1257"}, {37, "windows-874"},
    {38, "Shift_JIS"},    {39, "GBK"},          {40, "windows-949"},  {41, "Big5"},
    {42, "Johab"},        {44, "windows-1258"},
};

const char *nameOf(int number)
{
    for (const CodePage &c : kCodePages)
        if (c.number == number)
            return c.name;
    return "windows-1252";
}

} // namespace

bool isKnownCodePage(int codePage)
{
    return std::any_of(std::begin(kCodePages), std::end(kCodePages),
                       [&](const CodePage &c) { return c.number == codePage; });
}

QString decodeCodePage(const QByteArray &bytes, int codePage)
{
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return QString::fromLatin1(bytes);   // plain ASCII reads the same in every code page
    // Opening a converter is costly; each thread keeps those it used.
    thread_local std::map<int, QStringDecoder> decoders;
    auto it = decoders.find(codePage);
    if (it == decoders.end()) {
        // A name this Qt build cannot open is swapped for windows-1252. It is still cached under
        // the asked number, so the failed lookup is not repeated.
        QStringDecoder decoder(nameOf(codePage));
        if (!decoder.isValid())
            decoder = QStringDecoder("windows-1252");
        it = decoders.emplace(codePage, std::move(decoder)).first;
    }
    // Reached only if windows-1252 itself is unavailable.
    if (!it->second.isValid())
        return QString::fromLatin1(bytes);
    // A cached decoder may hold an unfinished multibyte sequence from its last string; without the
    // reset, that would run into this one.
    it->second.resetState();
    return it->second.decode(bytes);
}

} // namespace dwg::detail
