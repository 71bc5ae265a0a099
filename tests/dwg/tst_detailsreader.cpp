// The read of a picked drawing's details as a job: what it gives,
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

#include <atomic>
#include <memory>

class TestDetailsReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList paths;   // drawings with comments "Drawing <i>"
    HeldReads reads;
    jobs::Jobs jobs;
    std::shared_ptr<dwg::PreviewCache> cache = std::make_shared<dwg::PreviewCache>();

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
        for (int i = 0; i < 9; ++i) {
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
        dwg::Details read = dwg::readDetails(asked, *cache);
        QVERIFY(read.isFile);
        QCOMPARE(read.size, QFileInfo(paths[2]).size());
        QCOMPARE(comments(read), QStringLiteral("Drawing 2"));
        QVERIFY(read.propertiesError.isEmpty() && read.viewer.error.isEmpty() && read.thumbnail.error.isEmpty());
        QCOMPARE(read.viewer.size, QSize(64, 48));

        asked.path = dir.filePath(QStringLiteral("gone.dwg"));
        read = dwg::readDetails(asked, *cache);
        QVERIFY(!read.isFile);
        QVERIFY(!read.propertiesError.isEmpty() && !read.viewer.error.isEmpty() && !read.thumbnail.error.isEmpty());
    }

    // Four reads held on the share: of the reads asked for meanwhile, only
    // the last is begun (once one of the four is let go), and only it is told.
    void aReadNotBegunIsDroppedForTheNext()
    {
        std::atomic<int> begun = 0;
        dwg::DetailsReader reader(jobs, cache, [this, &begun](const QString &path) { ++begun; reads(path); }, nullptr);
        QSignalSpy told(&reader, &dwg::DetailsReader::detailsRead);
        reads.hold(paths.mid(0, 4));
        for (int i = 0; i < 4; ++i) {
            reader.read(propertiesOf(paths[i]));
            QVERIFY(reads.waitUntil([i](const std::multiset<QString> &inside) { return int(inside.size()) == i + 1; }));
        }
        for (int i = 4; i < 9; ++i)
            reader.read(propertiesOf(paths[i]));
        QCOMPARE(reader.pending()->path, paths[8]);
        reads.release();
        QVERIFY(told.wait(60000));
        QCOMPARE(begun.load(), 5);
        QCOMPARE(told.count(), 1);
        QCOMPARE(comments(told.at(0).at(0).value<dwg::Details>()), QStringLiteral("Drawing 8"));
        QVERIFY(!reader.pending());
    }

    // A read dropped while under way is not told when it ends; the next is.
    void aDroppedReadIsNotTold()
    {
        dwg::DetailsReader reader(jobs, cache, std::ref(reads), nullptr);
        QSignalSpy told(&reader, &dwg::DetailsReader::detailsRead);
        reads.hold({paths[0]});
        reader.read(propertiesOf(paths[0]));
        QVERIFY(reads.waitUntil(anyHeld));
        reader.drop();
        QVERIFY(!reader.pending());
        reads.release();
        reader.read(propertiesOf(paths[1]));
        QVERIFY(told.wait(60000));
        QCOMPARE(told.count(), 1);
        QCOMPARE(comments(told.at(0).at(0).value<dwg::Details>()), QStringLiteral("Drawing 1"));
    }

    // The reader is gone while its read waits: the read ends on its own and
    // nothing of the reader is called.
    void aReaderGoneIsNotCalledBack()
    {
        auto *reader = new dwg::DetailsReader(jobs, cache, std::ref(reads), nullptr);
        bool told = false;
        connect(reader, &dwg::DetailsReader::detailsRead, this, [&told] { told = true; });
        reads.hold({paths[0]});
        reader->read(propertiesOf(paths[0]));
        QVERIFY(reads.waitUntil(anyHeld));
        delete reader;
        reads.release();
        QVERIFY(reads.waitUntil([](const std::multiset<QString> &inside) { return inside.empty(); }));
        QCoreApplication::sendPostedEvents();
        QVERIFY(!told);
    }
};

QTEST_MAIN(TestDetailsReader)
#include "tst_detailsreader.moc"
