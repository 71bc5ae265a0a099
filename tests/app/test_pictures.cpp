// The pictures the build drew into the program are the ones the drawing
// routines draw now: the same size, pixel ratio and pixels for every image
// of the lists and for the logo, and where the build drew none, the drawing
// still gives one.
#include "app/images.h"
#include "insert/modes.h"
#include "platform/fonts.h"

#include <QtTest>

#include <iterator>

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::substituteVerdana(); }
    void imageListsAsDrawn();
    void logoAsDrawn();
};

namespace {
void compare(const QPixmap &built, const QPixmap &drawn, const QString &what)
{
    QVERIFY2(!built.isNull(), qPrintable(what));
    QCOMPARE(built.devicePixelRatio(), drawn.devicePixelRatio());
    QVERIFY2(built.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                 == drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             qPrintable(what + QStringLiteral(" differs from its drawing")));
}
} // namespace

void TestPictures::imageListsAsDrawn()
{
    int pictures = 0;
    for (int list : {1, 3, 4}) {
        const ImageList images(list);
        for (int index = 0; index <= images.count() + 1; ++index) {
            const QPixmap drawn = images::drawPicture(list, index);
            if (drawn.isNull()) {
                QVERIFY(images.image(index).isNull());
                continue;
            }
            compare(images.image(index), drawn, images.tag(index));
            ++pictures;
        }
    }
    // The Insert button's one a mode, the panels' 36 and the Settings' 14.
    QCOMPARE(pictures, int(std::size(insert::kModes)) + 36 + 14);
}

void TestPictures::logoAsDrawn()
{
    for (int size : {32, 43, 64, 144})
        compare(images::logo(size), images::drawLogo(size), QStringLiteral("logo %1").arg(size));
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
