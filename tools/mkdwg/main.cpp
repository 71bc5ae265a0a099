// mkdwg: writes small drawings holding a preview image and drawing
// properties, for tests and for the application folder.
//   mkdwg [--format 2000|2004|2018] [--image FILE] [--compression rle8|rle4]
//         [--title T] [--subject S]
//         [--author A] [--keywords K] [--comments C] [--custom NAME=VALUE]... OUT.dwg
//   mkdwg --failed OUT.dwg
//   mkdwg --demo APPDIR
#include "mkdwg.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Prints to stderr and gives exit status 1 for main to return.
int fail(const QString &message)
{
    std::fprintf(stderr, "mkdwg: %s\n", qPrintable(message));
    return 1;
}

mkdwg::Drawing drawingFrom(const QCommandLineParser &args)
{
    mkdwg::Drawing d;
    const QString format = args.value(QStringLiteral("format"));
    // Any other value, an empty one included, falls back to R2004 with no error.
    d.format = format == QLatin1String("2000") ? mkdwg::Format::R2000
        : format == QLatin1String("2018")      ? mkdwg::Format::R2018
                                               : mkdwg::Format::R2004;
    const QString compression = args.value(QStringLiteral("compression"));
    // An unknown compression is an error, while an empty one keeps Compression::None.
    if (compression == QLatin1String("rle8"))
        d.compression = mkdwg::Compression::Rle8;
    else if (compression == QLatin1String("rle4"))
        d.compression = mkdwg::Compression::Rle4;
    else if (!compression.isEmpty())
        throw dwg::Error(QStringLiteral("%1: not a compression (rle8 or rle4)").arg(compression));
    // A failed load throws and names the file, rather than writing a drawing with no preview.
    if (args.isSet(QStringLiteral("image")) && !d.preview.load(args.value(QStringLiteral("image"))))
        throw dwg::Error(QStringLiteral("%1: not an image").arg(args.value(QStringLiteral("image"))));
    d.properties.title = args.value(QStringLiteral("title"));
    d.properties.subject = args.value(QStringLiteral("subject"));
    d.properties.author = args.value(QStringLiteral("author"));
    d.properties.keywords = args.value(QStringLiteral("keywords"));
    d.properties.comments = args.value(QStringLiteral("comments"));
    // Splits at the first "=": "a=b=c" gives name "a" and value "b=c", and with no "=" the value
    // is empty.
    for (const QString &pair : args.values(QStringLiteral("custom")))
        d.properties.custom.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's offscreen platform lets QGuiApplication, which painting and fonts need, start with no
    // display; a platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Writes small drawings with a preview and properties."));
    args.addHelpOption();
    // Each value option uses its own name as its help text.
    for (const char *option : {"format", "image", "compression", "title", "subject", "author", "keywords", "comments", "custom"})
        args.addOption({QString::fromLatin1(option), QString::fromLatin1(option), QStringLiteral("value")});
    args.addOption({QStringLiteral("failed"), QStringLiteral("Write the failed-drawing placeholder.")});
    args.addOption({QStringLiteral("demo"), QStringLiteral("Write the demo library into the application folder.")});
    args.addPositionalArgument(QStringLiteral("target"), QStringLiteral("Drawing to write, or the application folder."));
    args.process(app);
    // process() has already handled --help, and exactly one positional target must remain.
    if (args.positionalArguments().size() != 1)
        return fail(QStringLiteral("one target expected (see --help)"));
    const QString target = args.positionalArguments().constFirst();
    try {
        // --demo wins over --failed, and either one wins over the drawing options, which are then
        // not read or checked.
        if (args.isSet(QStringLiteral("demo")))
            std::printf("mkdwg: %d demo drawings\n", mkdwg::writeDemoLibrary(target));
        else if (args.isSet(QStringLiteral("failed")))
            mkdwg::writeFailed(target);
        else
            mkdwg::write(target, drawingFrom(args));
    } catch (const dwg::Error &e) {
        return fail(e.message());
    }
    return 0;
}
