// libFuzzer target for the drawing readers: any bytes must give an image,
// properties, or a dwg::Error; never a crash, a hang or a read outside them.
// Bytes that start like a bitmap header (biSize 40) also go straight to the
// bitmap decoder, so its run-length paths are reached without a container
// around them.
#include "dwg/image.h"
#include "dwg/source.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const dwg::detail::Source src(bytes, QStringLiteral("fuzz.dwg"));
        try {
            dwg::detail::readPreview(src);
        } catch (const dwg::Error &) {
        }
        dwg::detail::readProperties(src);
    } catch (const dwg::Error &) {
    }
    if (bytes.startsWith(QByteArray("\x28\0\0\0", 4))) {
        try {
            const dwg::detail::Source src(QByteArray("AC1015").append(64, '\0'), QStringLiteral("fuzz.bmp"));
            dwg::detail::decodeDib(bytes, src);
        } catch (const dwg::Error &) {
        }
    }
    return 0;
}
