// The readers against the real drawings and what the independent checker
// read from them.
#include "fixtures.h"
#include "qtbitmap.h"

#include "dwg/image.h"
#include "dwg/r2004.h"
#include "dwg/source.h"

// Each data-driven slot below fetches the columns its _data function adds; preview,
// bitmapMatchesQtDecoder and properties share preview_data's file and expected rows.
class TestDwgReaders : public QObject {
    Q_OBJECT
private slots:
    void keyStream();
    void preview_data();
    void preview();
    void bitmapMatchesQtDecoder_data() { preview_data(); }
    void bitmapMatchesQtDecoder();
    void runLengthCodes_data();
    void runLengthCodes();
    void properties_data() { preview_data(); }
    void properties();
    void summaryShortcutIsNotTrusted();
    void notDrawings_data();
    void notDrawings();
};

void TestDwgReaders::keyStream()
{
    QByteArray zeros(8, '\0');
    // cryptHeader works in place on the buffer, so the eight bytes compared next are its output
    // for an all-zero input.
    dwg::detail::r2004::cryptHeader(zeros);
    QCOMPARE(zeros, QByteArray::fromHex("2923BE84E16CD6AE"));
}

void TestDwgReaders::preview_data()
{
    addFixtureRows();
}

// The largest stored image, of the kind and size the checker saw; a block
// without an image is "no preview", not a failure.
void TestDwgReaders::preview()
{
    QFETCH(QString, file);
    QFETCH(QJsonObject, expected);
    const QJsonArray images = expected.value(QLatin1String("preview_images")).toArray();
    if (images.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(dwg::NoPreview, dwg::readPreview(file));
        return;
    }
    // Picks the stored image with the greatest width times height; the strict comparison keeps the
    // first one on a tie. For example, 256 x 113 (28928) beats 128 x 128 (16384).
    QJsonObject largest;
    for (const QJsonValue &v : images)
        if (largest.isEmpty() || v[QLatin1String("width")].toInt() * v[QLatin1String("height")].toInt()
                > largest[QLatin1String("width")].toInt() * largest[QLatin1String("height")].toInt())
            largest = v.toObject();
    const dwg::detail::Source src(file);
    int code = 0;
    // The detail reader also reports the stored image's code, which must match the checker's entry
    // for the largest image.
    const QImage image = dwg::detail::readPreview(src, &code);
    QCOMPARE(code, largest[QLatin1String("code")].toInt());
    QCOMPARE(image.width(), largest[QLatin1String("width")].toInt());
    QCOMPARE(image.height(), largest[QLatin1String("height")].toInt());
    // The public reader must give exactly the same image as the detail reader.
    QCOMPARE(dwg::readPreview(file), image);
}

// Our own DIB decoding gives the same pixels as Qt's BMP reader given the
// same bytes with a file header in front.
void TestDwgReaders::bitmapMatchesQtDecoder()
{
    QFETCH(QString, file);
    QFETCH(QJsonObject, expected);
    const QByteArray all = fixtureBytes(file);
    for (const QJsonValue &v : expected.value(QLatin1String("preview_images")).toArray()) {
        // Only entries with code 2 are checked here; start and size locate that image's bytes in
        // the file.
        if (v[QLatin1String("code")].toInt() != 2)
            continue;
        const QByteArray dib = all.mid(v[QLatin1String("start")].toInt(), v[QLatin1String("size")].toInt());
        const QImage reference = qtDecodedDib(dib);
        const dwg::detail::Source src(all, file);
        const QImage ours = dwg::detail::decodeDib(dib, src);
        QCOMPARE(ours.size(), reference.size());
        // Only red, green and blue are compared, because qRgb rebuilds each pixel with full alpha.
        // The test stops at the first pixel that differs.
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                if (qRgb(qRed(ours.pixel(x, y)), qGreen(ours.pixel(x, y)), qBlue(ours.pixel(x, y)))
                    != qRgb(qRed(reference.pixel(x, y)), qGreen(reference.pixel(x, y)), qBlue(reference.pixel(x, y))))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
    }
}

// Small run-length streams, each reaching one code of the format, and the
// palette indices they give (top row first). Pixels the stream skips or
// never reaches show index 0; a run past the row's end is clipped, not
// carried into the next row.
void TestDwgReaders::runLengthCodes_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("indices");
    auto row = [](const char *name, int bpp, int height, const char *hex, const char *indices) {
        QTest::newRow(name) << bpp << height << QByteArray::fromHex(hex) << QString::fromLatin1(indices);
    };
    // Rows fill from the bottom because the height is positive. 0201 and 0202 give 1122, 0000 ends
    // the row, 0403 gives 3333, 0105 puts a 5, and 0001 ends the bitmap.
    row("runs, end of row", 8, 3, "0201 0202 0000 0403 0000 0105 0001", "5000/3333/1122");
    row("literal, padded", 8, 3, "0003 010203 00 0104 0001", "0000/0000/1234");
    row("move", 8, 3, "0101 0002 0201 0102 0001", "0000/0002/1000");
    row("run clipped at row end", 8, 3, "0607 0000 0108 0001", "0000/8000/7777");
    row("cut short", 8, 3, "0409", "0000/0000/9999");
    row("move past the last row", 8, 3, "0002 0009 0101 0102", "0000/0000/0000");
    // A negative height makes the first decoded row the top one, so the lone 1 appears in the
    // first group.
    row("top-down rows", 8, -3, "0101 0001", "1000/0000/0000");
    row("4 bits: run alternates", 4, 3, "0412 0000 0003 3450 0160 0001", "0000/3456/1212");
    row("4 bits: literal clipped, padded", 4, 3, "0005 123450 00 0000 0170 0001", "0000/7000/1234");
}

void TestDwgReaders::runLengthCodes()
{
    QFETCH(int, bpp);
    QFETCH(int, height);
    QFETCH(QByteArray, stream);
    QFETCH(QString, indices);
    QByteArray dib;
    // Appends the first bytes of v as it sits in memory. On a little-endian host these are its
    // low-order bytes, as the header fields expect.
    auto put = [&](qint32 v, int bytes) { dib.append(reinterpret_cast<const char *>(&v), bytes); };
    // Header size 40, width 4, then the row's height; after these come 1 plane and the bit depth.
    for (qint32 v : {40, 4, height})
        put(v, 4);
    put(1, 2);
    put(bpp, 2);
    // Compression 1 for 8-bit and 2 for 4-bit run lengths, the stream's byte count, two zero
    // resolutions, 16 colours used and 0 important.
    for (qint32 v : {bpp == 8 ? 1 : 2, int(stream.size()), 0, 0, 16, 0})
        put(v, 4);
    for (int i = 0; i < 16; ++i)
        put(qint32(qRgb(i * 10, 255 - i, 7)), 4);
    dib.append(stream);
    // decodeDib takes a Source; a minimal one with an AC1015 tag and zero padding is enough for
    // these streams.
    const dwg::detail::Source src(QByteArray("AC1015").append(64, '\0'), QStringLiteral("rle.dwg"));
    const QImage image = dwg::detail::decodeDib(dib, src);
    QStringList got;
    for (int y = 0; y < image.height(); ++y) {
        QString line;
        for (int x = 0; x < image.width(); ++x)
            line += QString::number(qRed(image.pixel(x, y)) / 10, 16);
        got << line;
    }
    QCOMPARE(got.join(QLatin1Char('/')), indices);
}

void TestDwgReaders::properties()
{
    QFETCH(QString, file);
    QFETCH(QJsonObject, expected);
    QCOMPARE(dwg::readProperties(file), expectedProperties(expected));
}

// The fixture with 0 at 0x20 still has its summary information; and a
// forged address at 0x20 changes nothing, since the section map is used.
void TestDwgReaders::summaryShortcutIsNotTrusted()
{
    SKIP_WITHOUT_DWG_FIXTURES();
    const QString name = QStringLiteral("r2004_tika_props.dwg");
    QByteArray bytes = fixtureBytes(fixturePath(name));
    const quint32 bogus = 0x100;
    // Overwrites the four bytes at 0x20 in host byte order. The properties must still match the
    // checker's, since the reader locates the summary by other means.
    std::memcpy(bytes.data() + 0x20, &bogus, 4);
    const dwg::detail::Source src(bytes, name);
    QCOMPARE(dwg::detail::readProperties(src), expectedProperties(expectedFixtures()[name].toObject()));
    QCOMPARE(dwg::readProperties(fixturePath(QStringLiteral("r2004_tika_no_summary_address.dwg"))).lastSavedBy,
             QStringLiteral("Administrator"));
}

void TestDwgReaders::notDrawings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("short") << QByteArray("AC1015") << "too short";
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n").append(64, 'x') << "not a drawing";
    // An unknown later tag is reported by naming the tag itself.
    QTest::newRow("future") << QByteArray("AC1099").append(64, '\0') << "AC1099";
    // Every release before R13 gets the same message, naming its tag.
    for (const char *old : {"AC1.2", "AC1.40", "AC2.10", "AC1003", "AC1009"})
        QTest::addRow("%s", old) << QByteArray(old).append(64, '\0')
                                 << QStringLiteral("format (%1) is older than Quorvel reads").arg(QLatin1String(old));
}

void TestDwgReaders::notDrawings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("thing.dwg"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The unary plus turns each captureless lambda into a plain function pointer, so both share
    // one type in the list.
    for (auto read : {+[](const QString &p) { dwg::readPreview(p); }, +[](const QString &p) { dwg::readProperties(p); }}) {
        try {
            read(path);
            QFAIL("no error");
        } catch (const dwg::NoPreview &) {
            QFAIL("a damaged file is not 'no preview'");
        } catch (const dwg::Error &e) {
            // Every error message must name the file in the platform's native separators, as well
            // as the expected fault text.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(fault), qPrintable(e.message()));
        }
    }
    // A missing file and an empty path must also raise dwg::Error, not NoPreview.
    QVERIFY_THROWS_EXCEPTION(dwg::Error, dwg::readPreview(dir.filePath(QStringLiteral("missing.dwg"))));
    QVERIFY_THROWS_EXCEPTION(dwg::Error, dwg::readProperties(QString()));
}

QTEST_GUILESS_MAIN(TestDwgReaders)
#include "tst_dwgreaders.moc"
