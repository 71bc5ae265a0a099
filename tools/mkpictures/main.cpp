// mkpictures OUTPUT.cpp
//
// Writes the pictures of image lists 1, 3 and 4 and the logo at the sizes
// a start shows as premultiplied 32-bit pixels, in the form
// pictures/prebuiltpictures.h declares.
#include "app/pictures.h"
#include "pictures/logo.h"
#include "pictures/prebuiltpictures.h"
#include "platform/fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

// For logos, list is 0 and index holds the logo size.
struct Drawn {
    int list, index;
    QImage image;
};

QImage pixels(const QPixmap &pm)
{
    // Premultiplied ARGB32 stores each pixel as one quint32, which is what writePixels reads from
    // each scan line.
    return pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// One array of pixels, eight to a line.
void writePixels(QTextStream &out, const QString &name, const QImage &image)
{
    out << "const quint32 " << name << "[] = {";
    // The count runs across rows, so a line break falls after every eighth pixel of the whole
    // image, not of each row. Values are written in hex without leading zeros.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++n)
            out << (n % 8 ? " " : "\n    ") << "0x" << QString::number(line[x], 16) << ',';
    }
    out << "\n};\n";
}

void writeTable(QTextStream &out, const char *table, const char *count, const QList<Drawn> &drawn, const char *prefix)
{
    // Arrays are named prefix_list_index, for example picture_3_12, and each table entry refers to
    // its array by that same name.
    for (const Drawn &d : drawn)
        writePixels(out, QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(d.list).arg(d.index), d.image);
    // The arrays are written inside an anonymous namespace that the caller has opened. This closes
    // it so the table and its count get external linkage, then reopens it for the caller to close.
    out << "} // namespace\n\nconst Picture " << table << "[] = {\n";
    for (const Drawn &d : drawn)
        out << "    {" << d.list << ", " << d.index << ", " << d.image.width() << ", " << d.image.height() << ", "
            << prefix << '_' << d.list << '_' << d.index << "},\n";
    out << "};\nconst int " << count << " = " << drawn.size() << ";\n\nnamespace {\n";
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set before the application is created, so the tool runs without a
    // display; an existing setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A usage error exits with 2; a write failure exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkpictures OUTPUT.cpp\n");
        return 2;
    }
    // The type the main window draws with.
    platform::substituteVerdana();
    QList<Drawn> pictures, logos;
    for (int list : {1, 3, 4})
        for (int index = 1; index <= images::pictureCount(list); ++index)
            if (const QPixmap pm = images::drawPicture(list, index); !pm.isNull())
                pictures.append({list, index, pixels(pm)});
    for (int size : images::prebuilt::kLogoSizes)
        logos.append({0, size, pixels(images::drawLogo(size))});

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "mkpictures: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by mkpictures at build time from the program's drawing routines.\n"
           "#include \"pictures/prebuiltpictures.h\"\n\nnamespace images::prebuilt {\nnamespace {\n";
    writeTable(out, "kPictures", "kPictureCount", pictures, "picture");
    writeTable(out, "kLogos", "kLogoCount", logos, "logo");
    out << "} // namespace\n} // namespace images::prebuilt\n";
    out.flush();
    // Checked after flush, so errors from the buffered writes are included.
    return file.error() == QFile::NoError ? 0 : 1;
}
