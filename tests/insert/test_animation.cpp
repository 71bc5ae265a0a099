// The animation control: reads the clips the clip tool writes, plays them
// frame by frame, and shows nothing for a clip it cannot read.
#include "aviwriter.h"
#include "logo.h"
#include "platform/animation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::Animation;
using platform::readAviClip;

namespace {

// Three frames of plain colours, 5 pixels wide so every row is padded.
QList<QImage> colourFrames()
{
    QList<QImage> frames;
    for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(10, 20, 250)}) {
        QImage img(5, 3, QImage::Format_RGB32);
        img.fill(c);
        img.setPixel(0, 0, qRgb(1, 2, 3)); // top-left marks the orientation
        frames.append(img);
    }
    return frames;
}

} // namespace

class TestAnimation : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void builtClipIsReadable();
    void framesSurviveTheRoundTrip();
    void cutShortClipsNeverCrash();
    void whatIsNotAClipShowsNothing_data();
    void whatIsNotAClipShowsNothing();
    void playsLoopsAndStops();
    void autoPlayStartsOnOpen();

private:
    // Every call with the default name writes over the clip left by the previous call, so each
    // test reads only what it has just written.
    QString writeClip(const QByteArray &data, const QString &name = QStringLiteral("c.avi"))
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }

    QTemporaryDir m_dir;
};

void TestAnimation::builtClipIsReadable()
{
    const QString clip = qEnvironmentVariable("QUORVEL_APP_DIR") + QStringLiteral("/Quorvel_Logo.avi");
    const auto read = readAviClip(clip);
    QVERIFY2(read, qPrintable(clip));
    QCOMPARE(read->frames.size(), 16);
    QCOMPARE(read->frames.first().size(), QSize(56, 48));
    // At 12 frames a second the frame time is 1000 / 12, which integer division makes 83 ms.
    QCOMPARE(read->frameMs, 1000 / 12);
    // The arc goes round: the frames differ.
    QVERIFY(read->frames[0] != read->frames[4]);
}

void TestAnimation::framesSurviveTheRoundTrip()
{
    // The 5 passed with the frames is a rate: 1000 / 5 gives the 200 ms checked below.
    const auto read = readAviClip(writeClip(mkclip::aviFromFrames(colourFrames(), 5)));
    QVERIFY(read);
    QCOMPARE(read->frameMs, 200);
    QCOMPARE(read->frames.size(), 3);
    const QList<QImage> want = colourFrames();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(read->frames[i].convertToFormat(QImage::Format_RGB32), want[i]);
}

void TestAnimation::cutShortClipsNeverCrash()
{
    const QByteArray whole = mkclip::aviFromFrames(colourFrames(), 5);
    // Offset of the first frame chunk's tag; everything before it is header, so a cut there leaves
    // no frame.
    const qsizetype firstFrame = whole.indexOf("00db");
    // Each 5-pixel row takes 16 bytes, so one frame chunk is 8 + 48 = 56 bytes.
    const qsizetype frameChunk = 8 + 16 * 3; // tag, size, three padded rows
    // Every prefix, from the empty file up to one byte short of the whole clip.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const auto read = readAviClip(writeClip(whole.left(n)));
        // Exactly the frames that are whole are shown.
        const qsizetype whole_frames = n < firstFrame ? 0 : qMin<qsizetype>(3, (n - firstFrame) / frameChunk);
        // A clip that fails to read counts as zero frames.
        QCOMPARE(read ? read->frames.size() : 0, whole_frames);
    }
}

void TestAnimation::whatIsNotAClipShowsNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    QByteArray compressed = mkclip::aviFromFrames(colourFrames(), 5);
    const qsizetype strf = compressed.indexOf("strf");
    // Past the 8-byte "strf" tag and size, the header's size, width, height, planes and bit count
    // take 16 bytes, so this lands on the compression code.
    compressed.replace(strf + 8 + 16, 4, "MJPG"); // biCompression
    QByteArray huge = mkclip::aviFromFrames(colourFrames(), 5);
    // The width field sits 4 bytes into the header; 0x7fffffff is the largest positive 32-bit
    // width.
    huge.replace(huge.indexOf("strf") + 8 + 4, 4, QByteArray("\xff\xff\xff\x7f", 4)); // biWidth
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a clip at all");
    // A valid RIFF header whose form type is WAVE rather than AVI.
    QTest::newRow("riff of another kind") << QByteArray("RIFF\x04\0\0\0WAVE", 12);
    QTest::newRow("compressed frames") << compressed;
    QTest::newRow("absurd width") << huge;
}

void TestAnimation::whatIsNotAClipShowsNothing()
{
    QFETCH(QByteArray, data);
    const QString path = writeClip(data);
    QVERIFY(!readAviClip(path));
    Animation a;
    QVERIFY(!a.Open(path));
    // Play on a clip that failed to open must leave the control stopped.
    a.Play();
    QVERIFY(!a.isPlaying());
    QCOMPARE(a.frameCount(), 0);
    QVERIFY(!a.Open(m_dir.filePath(QStringLiteral("missing.avi"))));
}

void TestAnimation::playsLoopsAndStops()
{
    Animation a;
    a.resize(20, 20);
    // A rate of 100 frames a second gives 10 ms per frame, so the loop comes round well within the
    // QTRY timeout.
    QVERIFY(a.Open(writeClip(mkclip::aviFromFrames(mkclip::logoFrames(QSize(8, 8), 3), 100))));
    QVERIFY(!a.isPlaying());
    a.Play();
    QVERIFY(a.isPlaying());
    // Three frames of 10 ms: it comes back to the first frame and goes on.
    QTRY_COMPARE(a.currentFrame(), 2);
    // Seeing frame 0 after frame 2, while still playing, shows the clip wrapped round.
    QTRY_COMPARE(a.currentFrame(), 0);
    QVERIFY(a.isPlaying());
    a.Stop();
    QVERIFY(!a.isPlaying());
    // Played once, it stops on its last frame.
    a.Play(1);
    QTRY_VERIFY(!a.isPlaying());
    QCOMPARE(a.currentFrame(), 2);
    a.Close();
    // Close drops the loaded frames.
    QCOMPARE(a.frameCount(), 0);
}

void TestAnimation::autoPlayStartsOnOpen()
{
    Animation a;
    // The flag is set before Open, so the playing checked below is started by Open alone.
    a.setAutoPlay(true);
    QVERIFY(a.Open(writeClip(mkclip::aviFromFrames(colourFrames(), 5))));
    QVERIFY(a.isPlaying());
}

QTEST_MAIN(TestAnimation)
#include "test_animation.moc"
