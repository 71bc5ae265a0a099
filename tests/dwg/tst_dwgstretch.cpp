// The one-pass line-keeping shrink against the box-by-box search it
// replaced: the same picture for every preview of the real drawings and of
// the demo library, at the grid's size and at awkward ones, and for small
// pictures whose paper is hard to find.
#include "fixtures.h"
#include "mkdwg.h"

#include "dwg/keeplines.h"

#include <QTemporaryDir>

namespace {

// Sizes a thumbnail may ask for: the grid cell, an uneven shrink, one side
// shrinking while the other grows (both ways), a single pixel, no change.
QList<QSize> targetSizes(QSize source)
{
    return {source.scaled(140, 110, Qt::KeepAspectRatio),
            source.scaled(61, 47, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
            QSize(qMax(1, source.width() / 3), source.height() * 2 + 1),
            QSize(source.width() * 2 + 1, qMax(1, source.height() / 3)),
            QSize(1, 1),
            source};
}

QImage filled(QSize size, QRgb paper)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    return image;
}

const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0), kGrey = qRgb(128, 128, 128);

// Left half white, right half black: a tie the colour that got there first
// wins (white). A grey dot in each half shows which one was taken as paper.
QImage tiedPaper()
{
    QImage image = filled(QSize(8, 8), kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            image.setPixel(x, y, kBlack);
    image.setPixel(1, 1, kGrey);
    image.setPixel(5, 1, kGrey);
    return image;
}

// A red frame round white paper: the corner is not the paper.
QImage framed()
{
    QImage image = filled(QSize(16, 12), kWhite);
    for (int x = 0; x < 16; ++x)
        image.setPixel(x, 0, qRgb(255, 0, 0)), image.setPixel(x, 11, qRgb(255, 0, 0));
    for (int y = 0; y < 12; ++y)
        image.setPixel(0, y, qRgb(255, 0, 0)), image.setPixel(15, y, qRgb(255, 0, 0));
    image.setPixel(7, 5, kBlack);
    return image;
}

// Bands of three colours, none covering half, the widest (red) in the
// middle: every colour has to be counted.
QImage noMajority()
{
    QImage image = filled(QSize(10, 10), qRgb(20, 30, 40));
    for (int y = 3; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, y < 7 ? qRgb(200, 10, 10) : kWhite);
    image.setPixel(3, 1, kGrey);
    return image;
}

} // namespace

class TestDwgStretch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsBoxByBox_data();
    void sameAsBoxByBox();
    void paperColour();

private:
    QTemporaryDir m_demo;
};

void TestDwgStretch::initTestCase()
{
    QVERIFY(m_demo.isValid());
    QVERIFY(mkdwg::writeDemoLibrary(m_demo.path()) > 20);
}

void TestDwgStretch::sameAsBoxByBox_data()
{
    QTest::addColumn<QImage>("image");
    QStringList files;
    for (const QString &folder : {fixturesDir(), m_demo.filePath(QStringLiteral("demo"))}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    int previews = 0;
    for (const QString &path : files) {
        QImage preview;
        try {
            preview = dwg::readPreview(path);
        } catch (const dwg::NoPreview &) {
            continue;
        }
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << preview;
        ++previews;
    }
    QVERIFY(previews > 40);
    QImage rgb888 = framed().convertToFormat(QImage::Format_RGB888);   // padded rows
    QTest::newRow("tied paper") << tiedPaper();
    QTest::newRow("paper not in the corner") << framed();
    QTest::newRow("no colour covers half") << noMajority();
    QTest::newRow("24-bit rows") << rgb888;
    QTest::newRow("palette") << noMajority().convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("palette, tied paper") << tiedPaper().convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("palette, paper not in the corner") << framed().convertToFormat(QImage::Format_Indexed8);
}

void TestDwgStretch::sameAsBoxByBox()
{
    QFETCH(QImage, image);
    for (const QSize size : targetSizes(image.size())) {
        const QImage fast = dwg::keepLines(image, size), plain = dwg::keepLinesByBox(image, size);
        QCOMPARE(fast.size(), size);
        QCOMPARE(fast.format(), plain.format());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (fast.pixel(x, y) != plain.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("at %1 x %2, pixel (%3, %4): %5 instead of %6")
                                         .arg(size.width()).arg(size.height()).arg(x).arg(y)
                                         .arg(fast.pixel(x, y), 8, 16).arg(plain.pixel(x, y), 8, 16)));
            }
        }
    }
}

// The paper decides which pixels are lines, so its rule is pinned where the
// quick answers do not hold.
void TestDwgStretch::paperColour()
{
    QCOMPARE(dwg::paperColor(tiedPaper()), kWhite);
    QCOMPARE(dwg::paperColor(framed()), kWhite);
    QCOMPARE(dwg::paperColor(noMajority()), qRgb(200, 10, 10));
    // A palette that repeats a colour: its indices count together (grey
    // covers three pixels of four, but neither of its indices does).
    QImage repeated(QSize(4, 1), QImage::Format_Indexed8);
    repeated.setColorTable({kBlack, kGrey, kGrey});
    const uchar indices[4] = {0, 1, 2, 1};
    std::copy(indices, indices + 4, repeated.scanLine(0));
    QCOMPARE(dwg::paperColor(repeated), kGrey);
    // With white as paper the left box keeps the grey dot, not the white.
    QCOMPARE(dwg::keepLines(tiedPaper(), QSize(2, 2)).pixel(0, 0), kGrey);
}

QTEST_MAIN(TestDwgStretch)
#include "tst_dwgstretch.moc"
