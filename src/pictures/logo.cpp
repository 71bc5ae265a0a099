/*
 * Uses the prebuilt logo for this size when the build made one, else draws it.
 */
#include "pictures/logo.h"

#include "pictures/prebuiltpictures.h"

namespace images {

QPixmap logo(int size)
{
    using namespace prebuilt;
    const QPixmap built = find(kLogos, kLogos + kLogoCount, 0, size);
    return built.isNull() ? drawLogo(size) : built;
}

} // namespace images
