// Drawings written by mkdwg read back through the same readers as real
// ones, in every format the writer makes, and the demo library's files.
#include "mkdwg.h"
#include "symbols.h"

#include "dwg/source.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(mkdwg::Format)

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

} // namespace

class TestMkdwg : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void withoutPreview_data() { roundTrip_data(); }
    void withoutPreview();
    void metafileAndProtected();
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
// build runs, next to what the settings file held already.
void TestMkdwg::demoLibrary()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Quorvel.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Library]\r\nlibnum=1\r\nlib1=Doors\r\n[Other]\r\nkeep=me\r\n");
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
    QVERIFY2(text.contains(QLatin1String("lib1=Doors")) && text.contains(QLatin1String("lib2=Demo Details"))
                 && text.contains(QLatin1String("libnum=2")) && !text.contains(QLatin1String("lib3"))
                 && text.contains(QLatin1String("keep=me")),
             qPrintable(text));
}

QTEST_MAIN(TestMkdwg)
#include "tst_mkdwg.moc"
