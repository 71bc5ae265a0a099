// Drawings written by mkdwg read back through the same readers as real
// ones, in every format the writer makes, and the demo library's files.
#include "mkdwg.h"
#include "symbols.h"

#include "dwg/image.h"
#include "dwg/source.h"
#include "qtbitmap.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(mkdwg::Format)
Q_DECLARE_METATYPE(mkdwg::Compression)

namespace {

dwg::Properties sampleProperties(int customCount)
{
    dwg::Properties p;
    p.title = QStringLiteral("Gate valve DN100");
    p.subject = QStringLiteral("Valves");
    p.author = QStringLiteral("J\u00f6rg M\u00fcller");   // needs the code page
    p.keywords = QStringLiteral("valve, gate, piping");
    p.comments = QStringLiteral("Two lines\r\nof comments");
    p.lastSavedBy = QStringLiteral("quorvel");
    p.revisionNumber = QStringLiteral("B");
    p.hyperlinkBase = QStringLiteral("http://example.com/drawings");
    for (int i = 0; i < customCount; ++i)
        p.custom.append({QStringLiteral("Prop%1").arg(i), i ? QStringLiteral("v=%1").arg(i) : QStringLiteral("20")});
    return p;
}

QImage sampleImage()
{
    QImage image(120, 70, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int x = 0; x < 120; ++x)
        image.setPixel(x, x * 70 / 120, qRgb(255, 255, 255));
    return image;
}

// Ten colours on white, laid out to give runs longer than 255 pixels,
// single pixels, and literal stretches of odd length, in an odd width.
QImage runLengthImage()
{
    QImage image(301, 37, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 2; x < 301; ++x)
        image.setPixel(x, 20, qRgb(255, 0, 0));
    for (int x = 3; x < 54; ++x)
        image.setPixel(x, 10, qRgb(30 * (x % 7), 0, 200));
    image.setPixel(1, 25, qRgb(0, 0, 255));
    image.setPixel(40, 25, qRgb(0, 0, 255));
    for (int y = 6; y < 37; ++y)
        image.setPixel(y * 5, y, qRgb(0, 0, 255));
    return image;
}

QByteArray withCompression(QByteArray dib, quint32 compression, quint16 bpp)
{
    std::memcpy(dib.data() + 14, &bpp, 2);
    std::memcpy(dib.data() + 16, &compression, 4);
    return dib;
}

} // namespace

class TestMkdwg : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void withoutPreview_data() { roundTrip_data(); }
    void withoutPreview();
    void runLengthPreviews_data();
    void runLengthPreviews();
    void undrawnBitmaps();
    void metafileAndProtected();
    void damagedBlockEnd();
    void drawingCodePage();
    void demoLibrary();
};

void TestMkdwg::roundTrip_data()
{
    QTest::addColumn<mkdwg::Format>("format");
    QTest::addColumn<quint64>("dictionary");
    QTest::addColumn<int>("custom");
    QTest::newRow("R2000") << mkdwg::Format::R2000 << quint64(0xC) << 3;
    QTest::newRow("R2000, dictionary not at 0xC") << mkdwg::Format::R2000 << quint64(0x8) << 10;
    QTest::newRow("R2004") << mkdwg::Format::R2004 << quint64(0xC) << 0;
    QTest::newRow("R2004, 40 custom") << mkdwg::Format::R2004 << quint64(0xC) << 40;
    QTest::newRow("R2018") << mkdwg::Format::R2018 << quint64(0xC) << 5;
}

void TestMkdwg::roundTrip()
{
    QFETCH(mkdwg::Format, format);
    QFETCH(quint64, dictionary);
    QFETCH(int, custom);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dwg"));
    mkdwg::Drawing d;
    d.format = format;
    d.preview = sampleImage();
    d.properties = sampleProperties(custom);
    d.dictionaryHandle = dictionary;
    mkdwg::write(path, d);

    const dwg::Properties expected = d.properties;
    QCOMPARE(dwg::readProperties(path), expected);
    const QImage preview = dwg::readPreview(path);
    QCOMPARE(preview.convertToFormat(QImage::Format_RGB32), sampleImage());

    // Several images: the largest is shown, wherever it stands.
    d.preview = sampleImage().scaled(60, 35);
    d.morePreviews = {sampleImage(), sampleImage().scaled(90, 50)};
    mkdwg::write(path, d);
    QCOMPARE(dwg::readPreview(path).convertToFormat(QImage::Format_RGB32), sampleImage());
}

void TestMkdwg::withoutPreview()
{
    QFETCH(mkdwg::Format, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dwg"));
    mkdwg::Drawing d;
    d.format = format;
    mkdwg::write(path, d);
    QVERIFY_THROWS_EXCEPTION(dwg::NoPreview, dwg::readPreview(path));
    QCOMPARE(dwg::readProperties(path), dwg::Properties());
}

// Run-length coded previews decode to the image written, pixel for pixel,
// and to what Qt's BMP reader makes of the same bitmap.
void TestMkdwg::runLengthPreviews_data()
{
    QTest::addColumn<mkdwg::Compression>("compression");
    QTest::newRow("RLE8") << mkdwg::Compression::Rle8;
    QTest::newRow("RLE4") << mkdwg::Compression::Rle4;
}

void TestMkdwg::runLengthPreviews()
{
    QFETCH(mkdwg::Compression, compression);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rle.dwg"));
    mkdwg::Drawing d;
    d.format = mkdwg::Format::R2000;
    d.preview = runLengthImage();
    d.compression = compression;
    mkdwg::write(path, d);
    QCOMPARE(dwg::readPreview(path).convertToFormat(QImage::Format_RGB32), runLengthImage());

    const QByteArray dib = mkdwg::dib(runLengthImage(), compression);
    QCOMPARE(quint8(dib[16]), quint8(compression));
    const dwg::detail::Source src(QByteArray("AC1015").append(64, '\0'), QStringLiteral("rle.dwg"));
    // A palette bitmap stays a palette image, drawn the same as Qt's reader draws it.
    const QImage decoded = dwg::detail::decodeDib(dib, src);
    QCOMPARE(decoded.format(), QImage::Format_Indexed8);
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), qtDecodedDib(dib));
    // A stream cut short still gives the whole picture, never a fault.
    for (qsizetype n = dib.size() - 1; n > 40 + 4 * 10; n -= 7)
        QCOMPARE(dwg::detail::decodeDib(dib.left(n), src).size(), runLengthImage().size());
}

// Bitmaps of a kind we do not draw (JPEG or PNG inside, a run-length code
// for another depth, 2 bits) are "no preview", and a smaller image we do
// draw stands in for them.
void TestMkdwg::undrawnBitmaps()
{
    const QByteArray plain = mkdwg::dib(runLengthImage(), mkdwg::Compression::None);
    const QList<QByteArray> undrawn{withCompression(plain, 4, 8), withCompression(plain, 5, 8),
                                    withCompression(plain, 1, 4), withCompression(plain, 0, 2)};
    mkdwg::Drawing d;
    d.format = mkdwg::Format::R2000;
    d.preview = runLengthImage();
    const QByteArray bytes = mkdwg::build(d);
    const qsizetype at = bytes.indexOf(plain);
    QVERIFY(at > 0);
    for (const QByteArray &dib : undrawn) {
        QByteArray patched = bytes;
        patched.replace(at, dib.size(), dib);
        QVERIFY_THROWS_EXCEPTION(dwg::NoPreview, dwg::detail::readPreview(dwg::detail::Source(patched, QStringLiteral("u.dwg"))));
    }

    d.morePreviews = {sampleImage()};
    QByteArray two = mkdwg::build(d);
    two.replace(two.indexOf(plain), plain.size(), undrawn[0]);
    const QImage shown = dwg::detail::readPreview(dwg::detail::Source(two, QStringLiteral("two.dwg")));
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), sampleImage());
}

// A block holding only a metafile, and a drawing whose preview and
// properties are password-protected: valid drawings, so "no preview" and
// no properties rather than failures.
void TestMkdwg::metafileAndProtected()
{
    mkdwg::Drawing d;
    d.format = mkdwg::Format::R2000;
    d.preview = sampleImage();
    QByteArray bytes = mkdwg::build(d);
    const qsizetype imageCode = 0x60 + 16 + 4 + 1 + 9;   // second table entry
    QCOMPARE(int(bytes[imageCode]), 2);
    bytes[imageCode] = 3;
    QVERIFY_THROWS_EXCEPTION(dwg::NoPreview, dwg::detail::readPreview(dwg::detail::Source(bytes, QStringLiteral("m.dwg"))));

    d.format = mkdwg::Format::R2004;
    d.properties = sampleProperties(1);
    bytes = mkdwg::build(d);
    bytes[0x18] = 2;   // preview and properties encrypted
    const dwg::detail::Source src(bytes, QStringLiteral("p.dwg"));
    QVERIFY_THROWS_EXCEPTION(dwg::NoPreview, dwg::detail::readPreview(src));
    QCOMPARE(dwg::detail::readProperties(src), dwg::Properties());
}

// A block whose end sentinel is wrong is damaged, though its image reads
// (the sentinel is checked after the image) and though it holds only a
// metafile: an error, never a picture or "no preview".
void TestMkdwg::damagedBlockEnd()
{
    mkdwg::Drawing d;
    d.format = mkdwg::Format::R2000;
    d.preview = sampleImage();
    QByteArray bytes = mkdwg::build(d);
    const QByteArray endSentinel = QByteArray::fromHex("E0DA92F82BC9D7D762A835C062BBEFD4");
    const qsizetype end = bytes.indexOf(endSentinel);
    QVERIFY(end > 0);
    bytes[end + 15] = char(bytes[end + 15] ^ 0x01);
    QVERIFY_THROWS_EXCEPTION(dwg::Error, dwg::detail::readPreview(dwg::detail::Source(bytes, QStringLiteral("e.dwg"))));
    bytes[0x60 + 16 + 4 + 1 + 9] = 3;   // the image entry made a metafile
    try {
        dwg::detail::readPreview(dwg::detail::Source(bytes, QStringLiteral("e.dwg")));
        QFAIL("a damaged block gave a picture");
    } catch (const dwg::NoPreview &) {
        QFAIL("a damaged block was taken for a drawing without a preview");
    } catch (const dwg::Error &) {
    }
}

// R2004 strings are read in the code page the drawing names at 0x13: the
// same bytes read as Cyrillic once the drawing says Windows-1251.
void TestMkdwg::drawingCodePage()
{
    mkdwg::Drawing d;
    d.properties = sampleProperties(0);
    QByteArray bytes = mkdwg::build(d);
    bytes[0x13] = 29;
    const dwg::Properties p = dwg::detail::readProperties(dwg::detail::Source(bytes, QStringLiteral("c.dwg")));
    QCOMPARE(p.author, QStringLiteral("J\u0446rg M\u044cller"));
    QCOMPARE(p.title, d.properties.title);
}

// Every demo drawing reads back with its preview and properties, the list
// names each one, and the library index gets one entry however often the
// build runs, next to what the settings file held already (its count damaged
// by hand: the library it does not count is kept, not overwritten).
void TestMkdwg::demoLibrary()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Quorvel.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Library]\r\nlibnum=0\r\nlib1=Doors\r\n[Other]\r\nkeep=me\r\n");
    f.close();
    QCOMPARE(mkdwg::writeDemoLibrary(dir.path()), 45);
    QCOMPARE(mkdwg::writeDemoLibrary(dir.path()), 45);

    QFile list(dir.filePath(QStringLiteral("Demo Details.lst")));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = list.readAll().split('\n');
    QCOMPARE(lines.size(), 46);
    const QList<mkdwg::DemoDrawing> demos = mkdwg::demoDrawings();
    for (int i = 0; i < 45; ++i) {
        QVERIFY(lines[i].endsWith('\r'));
        const QString line = QString::fromUtf8(lines[i].chopped(1));
        const QString path = line.section(QLatin1Char(';'), 0, -2);
        QCOMPARE(line.section(QLatin1Char(';'), -1), demos[i].label);
        QCOMPARE(dwg::readProperties(path), demos[i].properties);
        QCOMPARE(dwg::readPreview(path).size(), demos[i].preview.size());
    }
    // Comments keep a designation's case; the first drawing a new user
    // inserts with AutoScale comes in full size, while some families still
    // store another scale for AutoScale to show.
    auto find = [&](const QString &label) {
        return *std::find_if(demos.begin(), demos.end(), [&](const auto &d) { return d.label == label; });
    };
    QVERIFY(find(QStringLiteral("Flange - DN150")).properties.comments.startsWith(QLatin1String("Flange, DN150.")));
    QVERIFY(find(QStringLiteral("Title block - A0")).properties.comments.startsWith(QLatin1String("Title block, A0.")));
    QVERIFY(demos[0].properties.comments.startsWith(QLatin1String("Door, single 700.")));
    QCOMPARE(demos[0].properties.custom, (QList<QPair<QString, QString>>{{QStringLiteral("Scale"), QStringLiteral("1")}}));
    QVERIFY(std::any_of(demos.begin(), demos.end(), [](const auto &d) {
        return !d.properties.custom.isEmpty() && d.properties.custom[0].second != QLatin1String("1");
    }));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(QLatin1String("lib1=Demo Details")) && text.contains(QLatin1String("lib2=Doors"))
                 && text.contains(QLatin1String("libnum=2")) && !text.contains(QLatin1String("lib3"))
                 && text.contains(QLatin1String("keep=me")),
             qPrintable(text));
}

QTEST_MAIN(TestMkdwg)
#include "tst_mkdwg.moc"
