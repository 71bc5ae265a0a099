// The read of a picked drawing's details on a pool's thread: what it gives,
// a read not begun dropped when the next is asked for (a quick walk through
// a list reads the drawing it stops on, not every one it passed), and a
// reader gone before its read ends neither told nor held.
#include "mkdwg.h"
#include "../support/heldreads.h"

#include "dwg/detailsreader.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <memory>

class TestDetailsReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList paths;   // drawings with comments "Drawing <i>"
    HeldReads reads;

    static QString comments(const dwg::Details &details) { return details.properties.comments; }
    static dwg::DetailsRequest propertiesOf(const QString &path)
    {
        dwg::DetailsRequest request;
        request.path = path;
        request.properties = true;
        return request;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        for (int i = 0; i < 6; ++i) {
            mkdwg::Drawing d;
            d.preview = QImage(64, 48, QImage::Format_RGB32);
            d.preview.fill(Qt::white);
            d.properties.comments = QStringLiteral("Drawing %1").arg(i);
            paths << dir.filePath(QStringLiteral("d%1.dwg").arg(i));
            mkdwg::write(paths.last(), d);
        }
    }
    void cleanup() { reads.release(); }

    // What each part of a request gives, a file that is no drawing included.
    void readsWhatIsAsked()
    {
        dwg::DetailsRequest asked{.path = paths[2], .properties = true, .viewer = true, .thumbnail = true,
                                  .box = QSize(32, 24), .mode = 1};
        dwg::Details read = dwg::readDetails(asked);
        QVERIFY(read.isFile);
        QCOMPARE(read.size, QFileInfo(paths[2]).size());
        QCOMPARE(comments(read), QStringLiteral("Drawing 2"));
        QVERIFY(read.propertiesError.isEmpty() && read.viewer.error.isEmpty() && read.thumbnail.error.isEmpty());
        QCOMPARE(read.viewer.size, QSize(64, 48));

        asked.path = dir.filePath(QStringLiteral("gone.dwg"));
        read = dwg::readDetails(asked);
        QVERIFY(!read.isFile);
        QVERIFY(!read.propertiesError.isEmpty() && !read.viewer.error.isEmpty() && !read.thumbnail.error.isEmpty());
    }

    // One thread, its read held: of the reads asked for meanwhile, only the
    // last is begun, and only it is told.
    void aReadNotBegunIsDroppedForTheNext()
    {
        const auto pool = std::make_shared<QThreadPool>();
        pool->setMaxThreadCount(1);
        std::atomic<int> begun = 0;
        dwg::DetailsReader reader(pool, [this, &begun](const QString &path) { ++begun; reads(path); }, nullptr);
        QSignalSpy told(&reader, &dwg::DetailsReader::detailsRead);
        reads.hold({paths[0]});
        reader.read(propertiesOf(paths[0]));
        QVERIFY(reads.waitUntil(anyHeld));
        for (int i = 1; i < 6; ++i)
            reader.read(propertiesOf(paths[i]));
        QCOMPARE(reader.pending()->path, paths[5]);
        reads.release();
        QVERIFY(told.wait(60000));
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(begun.load(), 2);
        QCOMPARE(told.count(), 1);
        QCOMPARE(comments(told.at(0).at(0).value<dwg::Details>()), QStringLiteral("Drawing 5"));
        QVERIFY(!reader.pending());
    }

    // A read dropped while under way is not told when it ends.
    void aDroppedReadIsNotTold()
    {
        const auto pool = std::make_shared<QThreadPool>();
        dwg::DetailsReader reader(pool, std::ref(reads), nullptr);
        QSignalSpy told(&reader, &dwg::DetailsReader::detailsRead);
        reads.hold({paths[0]});
        reader.read(propertiesOf(paths[0]));
        QVERIFY(reads.waitUntil(anyHeld));
        reader.drop();
        reads.release();
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(told.count(), 0);
    }

    // The reader is gone while its read is under way and the next waits for
    // the pool's one thread: the read waiting is never begun, the one under
    // way ends on its own, and nothing of the reader is called.
    void aReaderGoneIsNotCalledBack()
    {
        const auto pool = std::make_shared<QThreadPool>();
        pool->setMaxThreadCount(1);
        std::atomic<int> begun = 0;
        auto *reader = new dwg::DetailsReader(pool, [this, &begun](const QString &path) { ++begun; reads(path); }, nullptr);
        bool told = false;
        connect(reader, &dwg::DetailsReader::detailsRead, this, [&told] { told = true; });
        reads.hold({paths[0]});
        reader->read(propertiesOf(paths[0]));
        QVERIFY(reads.waitUntil(anyHeld));
        reader->read(propertiesOf(paths[1]));
        delete reader;
        reads.release();
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(begun.load(), 1);
        QVERIFY(!told);
    }
};

QTEST_MAIN(TestDetailsReader)
#include "tst_detailsreader.moc"
