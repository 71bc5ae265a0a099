// Damaged drawings: every fixture, and run-length coded previews made by
// mkdwg, cut short at many lengths and with bytes flipped in the preview
// block, bitmap, file header, page map and a data page must give
// dwg::Error or a correct result; never a crash, a hang or another kind of
// failure. (The fuzz target covers the same ground at random.)
#include "fixtures.h"
#include "mkdwg.h"

#include "dwg/r2004.h"
#include "dwg/source.h"

namespace {

using dwg::detail::Source;

struct Outcome {
    bool ok = false;
    dwg::Properties properties;
};

// Runs both readers; anything but success or dwg::Error fails the test.
Outcome readBoth(const QByteArray &bytes)
{
    Outcome o;
    try {
        const Source src(bytes, QStringLiteral("damaged.dwg"));
        try {
            dwg::detail::readPreview(src);
        } catch (const dwg::Error &) {
        }
        o.properties = dwg::detail::readProperties(src);
        o.ok = true;
    } catch (const dwg::Error &e) {
        if (!e.message().startsWith(QLatin1String("damaged.dwg: ")))
            qWarning("message without the file name: %s", e.what());
    }
    return o;
}

struct Region {
    const char *name;
    qint64 start, length;
    bool guarded;   // flips here must be detected (checksums): Error or the same result
};

QList<Region> regions(const QByteArray &bytes, const QJsonObject &expected)
{
    const qint64 seeker = expected[QLatin1String("preview_seeker")].toInteger();
    QList<Region> out{{"file header", 0, 0x80, false}, {"preview block", seeker, 100, false}};
    const QString version = expected[QLatin1String("version")].toString();
    if (version == QLatin1String("AC1015") || version < QLatin1String("AC1018") || version == QLatin1String("AC1021"))
        return out;
    QByteArray header = bytes.mid(dwg::detail::r2004::kHeaderOffset, dwg::detail::r2004::kHeaderSize);
    dwg::detail::r2004::cryptHeader(header);
    const qint64 pageMap = qint64(dwg::detail::le64(header.constData() + 0x54)) + 0x100;
    out.append({"encrypted header", 0x80, 0x6C, true});
    out.append({"page map", pageMap, 0x40, true});
    const qint64 summary = dwg::detail::le32(bytes.constData() + 0x20);
    if (summary)
        out.append({"summary data page", summary - 0x20, 0x80, true});
    return out;
}

// Cuts `bytes` short at a spread of lengths (denser near the start, where
// the header, preview block and the first pages lie) and flips bytes in
// each region; fails on anything but a result or dwg::Error, and on a flip
// a guarded region lets through.
void exercise(const QByteArray &bytes, const QList<Region> &regions, const Outcome &original)
{
    for (qint64 n = 0; n < bytes.size(); n = n < 4096 ? n + 97 : n * 5 / 4)
        readBoth(bytes.left(n));
    readBoth(bytes.left(bytes.size() - 1));

    for (const Region &r : regions) {
        for (qint64 i = 0; i < r.length && r.start + i < bytes.size(); ++i) {
            static const char masks[] = {'\x01', '\x80', '\xFF'};   // one bit, the top bit, all bits
            QByteArray damaged = bytes;
            damaged[r.start + i] = char(damaged[r.start + i] ^ masks[i % 3]);
            const Outcome o = readBoth(damaged);
            if (r.guarded && o.ok && !(o.properties == original.properties))
                QFAIL(qPrintable(QStringLiteral("a flip at %1 + %2 in the %3 went unnoticed")
                                     .arg(r.start).arg(i).arg(QLatin1String(r.name))));
        }
    }
}

} // namespace

class TestDwgCorrupt : public QObject {
    Q_OBJECT
private slots:
    void damaged_data();
    void damaged();
    void runLengthPreviews_data();
    void runLengthPreviews();
};

void TestDwgCorrupt::damaged_data()
{
    addFixtureRows();
}

void TestDwgCorrupt::damaged()
{
    QFETCH(QString, file);
    QFETCH(QJsonObject, expected);
    const QByteArray bytes = fixtureBytes(file);
    const Outcome original = readBoth(bytes);
    QVERIFY(original.ok);
    exercise(bytes, regions(bytes, expected), original);
}

// Run-length coded previews, damaged anywhere in the bitmap: its header,
// palette and every byte of the coded pixels.
void TestDwgCorrupt::runLengthPreviews_data()
{
    QTest::addColumn<int>("compression");
    QTest::newRow("RLE8") << int(mkdwg::Compression::Rle8);
    QTest::newRow("RLE4") << int(mkdwg::Compression::Rle4);
}

void TestDwgCorrupt::runLengthPreviews()
{
    QFETCH(int, compression);
    QImage image(90, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 90; ++x)
        image.setPixel(x, x * 40 / 90, qRgb(x % 5 * 60, 0, 255));
    mkdwg::Drawing d;
    d.format = mkdwg::Format::R2000;
    d.preview = image;
    d.compression = mkdwg::Compression(compression);
    const QByteArray bytes = mkdwg::build(d);
    const QByteArray dib = mkdwg::dib(image, d.compression);
    const qsizetype at = bytes.indexOf(dib);
    QVERIFY(at > 0);
    const Outcome original = readBoth(bytes);
    QVERIFY(original.ok);
    exercise(bytes, {{"preview bitmap", at, dib.size(), false}}, original);
}

QTEST_GUILESS_MAIN(TestDwgCorrupt)
#include "tst_dwgcorrupt.moc"
