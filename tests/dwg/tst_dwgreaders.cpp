// The readers against the real drawings and what the independent checker
// read from them.
#include "fixtures.h"

#include "dwg/image.h"
#include "dwg/r2004.h"
#include "dwg/source.h"

class TestDwgReaders : public QObject {
    Q_OBJECT
private slots:
    void keyStream();
    void preview_data();
    void preview();
    void bitmapMatchesQtDecoder_data() { preview_data(); }
    void bitmapMatchesQtDecoder();
    void properties_data() { preview_data(); }
    void properties();
    void summaryShortcutIsNotTrusted();
    void notDrawings_data();
    void notDrawings();
};

void TestDwgReaders::keyStream()
{
    QByteArray zeros(8, '\0');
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
    QJsonObject largest;
    for (const QJsonValue &v : images)
        if (largest.isEmpty() || v[QLatin1String("width")].toInt() * v[QLatin1String("height")].toInt()
                > largest[QLatin1String("width")].toInt() * largest[QLatin1String("height")].toInt())
            largest = v.toObject();
    const dwg::detail::Source src(file);
    int code = 0;
    const QImage image = dwg::detail::readPreview(src, &code);
    QCOMPARE(code, largest[QLatin1String("code")].toInt());
    QCOMPARE(image.width(), largest[QLatin1String("width")].toInt());
    QCOMPARE(image.height(), largest[QLatin1String("height")].toInt());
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
        if (v[QLatin1String("code")].toInt() != 2)
            continue;
        const QByteArray dib = all.mid(v[QLatin1String("start")].toInt(), v[QLatin1String("size")].toInt());
        const int bpp = v[QLatin1String("bpp")].toInt();
        const int colours = v[QLatin1String("clr_used")].toInt();
        const int palette = bpp <= 8 ? (colours ? colours : 1 << bpp) : 0;
        QByteArray bmp("BM");
        auto put32 = [&](quint32 x) { bmp.append(reinterpret_cast<const char *>(&x), 4); };
        put32(quint32(14 + dib.size()));
        put32(0);
        put32(quint32(14 + 40 + 4 * palette));
        bmp.append(dib);
        const QImage reference = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
        const dwg::detail::Source src(all, file);
        const QImage ours = dwg::detail::decodeDib(dib, src);
        QCOMPARE(ours.size(), reference.size());
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                if (qRgb(qRed(ours.pixel(x, y)), qGreen(ours.pixel(x, y)), qBlue(ours.pixel(x, y)))
                    != qRgb(qRed(reference.pixel(x, y)), qGreen(reference.pixel(x, y)), qBlue(reference.pixel(x, y))))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
    }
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
    const QString name = QStringLiteral("r2004_tika_props.dwg");
    QByteArray bytes = fixtureBytes(fixturePath(name));
    const quint32 bogus = 0x100;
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
    QTest::newRow("future") << QByteArray("AC1099").append(64, '\0') << "AC1099";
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
    for (auto read : {+[](const QString &p) { dwg::readPreview(p); }, +[](const QString &p) { dwg::readProperties(p); }}) {
        try {
            read(path);
            QFAIL("no error");
        } catch (const dwg::NoPreview &) {
            QFAIL("a damaged file is not 'no preview'");
        } catch (const dwg::Error &e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(fault), qPrintable(e.message()));
        }
    }
    QVERIFY_THROWS_EXCEPTION(dwg::Error, dwg::readPreview(dir.filePath(QStringLiteral("missing.dwg"))));
    QVERIFY_THROWS_EXCEPTION(dwg::Error, dwg::readProperties(QString()));
}

QTEST_GUILESS_MAIN(TestDwgReaders)
#include "tst_dwgreaders.moc"
