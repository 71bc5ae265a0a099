// mkclip OUTPUT.avi: writes Quorvel's logo clip.
#include "aviwriter.h"
#include "logo.h"

#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkclip OUTPUT.avi\n");
        return 2;
    }
    // Sized for the loading window's animation box (855 x 735 twips).
    const auto frames = mkclip::logoFrames(QSize(56, 48), 16);
    if (!mkclip::writeAvi(QString::fromLocal8Bit(argv[1]), frames, 12)) {
        std::fprintf(stderr, "mkclip: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
