// libFuzzer target for the text reader (filecore/textcodec.h and
// textfile.h): the queue, the log, the settings files and the rewrite of a
// UTF-16 list read their lines through it. Any bytes in a file must be read
// without a crash or a read outside a buffer, and:
//
// - the file read whole (readLines), its bytes decoded (decodeText),
//   LineFile and EncodedLines all give the same lines;
// - LineReader, a line at a time through a small buffer, gives them too;
// - the lines LineFile read, written back by it, read back as the same lines,
//   and writing those again gives the same bytes.
#include "filecore/textcodec.h"
#include "filecore/textfile.h"
#include "scratch.h"

#include <cstdint>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::scratchFile(QStringLiteral("fuzz.txt"), bytes);

    platform::LineFile file;
    file.decode(bytes);
    const QStringList &lines = file.lines();
    bool read = false;
    check(platform::readLines(path, &read) == lines && read, "the file read whole gives the same lines");
    check(platform::splitLines(platform::decodeText(bytes)) == lines, "its bytes decoded give the same lines");
    QStringList encoded;
    platform::EncodedLines(bytes).forEach([&](const platform::EncodedLines::Line &line) {
        encoded.append(line.text());
        return true;
    });
    check(encoded == lines, "its lines found undecoded give the same lines");

    QStringList oneByOne;
    platform::LineReader reader(path);
    for (QString line; reader.next(line);)
        oneByOne.append(line);
    check(reader.fault().ok(), "a plain file is read to its end");
    check(oneByOne == lines, "a line at a time gives the same lines");

    const QByteArray written = file.encode(lines);
    platform::LineFile again;
    again.decode(written);
    check(again.lines() == lines, "lines written back read back the same");
    check(again.encode(again.lines()) == written, "lines written back are written alike again");
    return 0;
}
