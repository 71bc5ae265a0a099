/*
 * Writes the special drawings the application ships: the placeholder sheet for drawings that
 * cannot be read, and the demo library. writeDemoLibrary writes each demo drawing, then the list
 * file naming them, then registers the list in the settings file's index. Because of that order,
 * the index gains the library only once its drawings and list exist. Failures surface as
 * dwg::Error.
 */
#include "mkdwg.h"
#include "symbols.h"

#include "library/index.h"
#include "filecore/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace mkdwg {

const char kDemoLibraryName[] = "Demo Details";

QImage failedPreview()
{
    // The same size and background as the demo previews.
    QImage image(256, 160, QImage::Format_RGB32);
    image.fill(QColor(24, 28, 34));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(78, 14, 100, 132);
    const qreal fold = 22;
    // The outline cuts the top-right corner by fold, and the polyline after it draws the folded
    // flap.
    QPolygonF outline{sheet.topLeft(), sheet.topRight() - QPointF(fold, 0), sheet.topRight() + QPointF(0, fold),
                      sheet.bottomRight(), sheet.bottomLeft()};
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(245, 245, 240));
    p.drawPolygon(outline);
    p.drawPolyline(QPolygonF{sheet.topRight() - QPointF(fold, 0), sheet.topRight() + QPointF(-fold, fold),
                             sheet.topRight() + QPointF(0, fold)});
    p.setPen(QPen(QColor(210, 40, 40), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(sheet.topLeft() + QPointF(14, 24), sheet.bottomRight() - QPointF(14, 14));
    p.drawLine(sheet.bottomLeft() + QPointF(14, -14), sheet.topRight() + QPointF(-14, 24));
    return image;
}

void writeFailed(const QString &path)
{
    // The format stays at the default R2004, and only the title and comments are set.
    Drawing d;
    d.preview = failedPreview();
    d.properties.title = QStringLiteral("Drawing not available");
    d.properties.comments = QStringLiteral("Quorvel shows this sheet in place of a drawing it could not read.");
    write(path, d);
}

namespace {

// Adds the library to the index unless it is listed already, the index read
// as the program reads it (a damaged count neither hides a library nor gets
// one overwritten); every other line of the settings file stays as it was.
void registerLibrary(const QString &ini)
{
    const QString name = QString::fromLatin1(kDemoLibraryName);
    const auto addDemo = [&](QStringList &names, QString *) {
        if (!library::holdsName(names, name))
            names.append(name);
        return true;
    };
    // The master folder is taken as the folder that holds the ini file.
    if (!library::changeIndex(library::MasterFolder(QFileInfo(ini).absolutePath()), addDemo))
        throw dwg::Error(QStringLiteral("%1: cannot be written").arg(QDir::toNativeSeparators(ini)));
}

} // namespace

int writeDemoLibrary(const QString &appDir)
{
    const QDir app(appDir);
    const QString folder = app.absoluteFilePath(QStringLiteral("demo"));
    static const Format formats[] = {Format::R2004, Format::R2000, Format::R2018};
    QStringList list;
    int n = 0;
    for (const DemoDrawing &demo : demoDrawings()) {
        Drawing d;
        // Formats cycle in the order demoDrawings gives: the first drawing is R2004, the second
        // R2000, the third R2018 and the fourth R2004 again.
        d.format = formats[n++ % 3];
        d.preview = demo.preview;
        d.properties = demo.properties;
        const QString path = QDir(folder).absoluteFilePath(demo.fileName);
        write(path, d);
        // Each list line holds the absolute path, a semicolon and the label.
        list.append(path + QLatin1Char(';') + demo.label);
    }
    const QString listPath = app.absoluteFilePath(QString::fromLatin1(kDemoLibraryName) + QStringLiteral(".lst"));
    if (!platform::writeLines(listPath, list))
        throw dwg::Error(QStringLiteral("%1: cannot be written").arg(QDir::toNativeSeparators(listPath)));
    registerLibrary(app.absoluteFilePath(QStringLiteral("Quorvel.ini")));
    // n counts every drawing written: 45, from nine families of five.
    return n;
}

} // namespace mkdwg
