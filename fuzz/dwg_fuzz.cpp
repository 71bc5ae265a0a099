// libFuzzer target for the drawing readers: any bytes must give an image,
// properties, or a dwg::Error; never a crash, a hang or a read outside them.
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
    return 0;
}
