// Text files under faults and sharing: line-by-line decoding, rewrites that
// keep each line's bytes, appends that are whole or not at all, and the lock
// that keeps the writers of one file apart.
#include "filecore/copyfile.h"
#include "filecore/filelock.h"
#include "filecore/textcodec.h"
#include "filecore/textfile.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;

namespace {
QByteArray utf16(const QString &text, bool little)
{
    QByteArray out = little ? QByteArray("\xff\xfe") : QByteArray("\xfe\xff");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
        out += little ? QByteArray(1, lo) + hi : QByteArray(1, hi) + lo;
    }
    return out;
}
} // namespace

class TestFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Each line on its own: one Windows-1252 line does not turn the UTF-8
    // lines beside it into mojibake ("Blöcke" read as "BlÃ¶cke").
    void decodesLineByLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QString bloecke = QStringLiteral("Bl\u00f6cke");
        QTest::newRow("UTF-8 then Windows-1252")
            << QByteArray("Bl\xc3\xb6" "cke;1\r\nBl\xf6" "cke;2\r\n") << QStringList{bloecke + ";1", bloecke + ";2"};
        QTest::newRow("Windows-1252 then UTF-8, LF and lone CR")
            << QByteArray("\x80 Bl\xf6" "cke\nBl\xc3\xb6" "cke\rend") << QStringList{QStringLiteral("\u20ac ") + bloecke, bloecke, "end"};
        QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf" "a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("UTF-16 little-endian") << utf16(bloecke + "\r\nb\r\n", true) << QStringList{bloecke, "b"};
        QTest::newRow("UTF-16 big-endian") << utf16(bloecke + "\nb", false) << QStringList{bloecke, "b"};
    }
    void decodesLineByLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(splitLines(decodeText(bytes)), lines);
        const QString f = dir.filePath("decode.lst");
        QVERIFY(putBytes(f, bytes));
        QCOMPARE(readLines(f), lines);
        LineFile stored;
        QVERIFY(stored.read(f).ok());
        QCOMPARE(stored.lines(), lines);
    }

    // A rewrite gives each line it keeps the bytes it had, whatever its
    // place; new lines are UTF-8, or UTF-16 in a UTF-16 file.
    void encodeKeepsEachLinesBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");   // line 2 removed, lines 1 and 3 swapped, "T\u00fcr" added
        QTest::newRow("mixed")
            << QByteArray("Bl\xf6" "cke;1\r\nmid\r\nBl\xc3\xb6" "cke;3\n")
            << QByteArray("Bl\xc3\xb6" "cke;3\r\nBl\xf6" "cke;1\r\nT\xc3\xbcr\r\n");
        QTest::newRow("alike, stored two ways")
            << QByteArray("Bl\xf6" "cke\r\nmid\r\nBl\xc3\xb6" "cke\r\n")
            << QByteArray("Bl\xf6" "cke\r\nBl\xc3\xb6" "cke\r\nT\xc3\xbcr\r\n");
        QTest::newRow("UTF-8 mark kept") << QByteArray("\xef\xbb\xbf" "a\r\nb\r\nc\r\n")
                                         << QByteArray("\xef\xbb\xbf" "c\r\na\r\nT\xc3\xbcr\r\n");
        QTest::newRow("UTF-16 stays UTF-16") << utf16("a\r\nb\r\nc\r\n", true)
                                             << utf16(QStringLiteral("c\r\na\r\nT\u00fcr\r\n"), true);
    }
    void encodeKeepsEachLinesBytes()
    {
        QFETCH(QByteArray, before);
        const QString f = dir.filePath("encode.lst");
        QVERIFY(putBytes(f, before));
        LineFile stored;
        QVERIFY(stored.read(f).ok());
        QStringList lines = stored.lines();
        lines.removeAt(1);
        lines.swapItemsAt(0, 1);
        lines.append(QStringLiteral("T\u00fcr"));
        QTEST(stored.encode(lines), "after");
    }

    // What a read tells apart: no file, and a file that is there but
    // cannot be read (here a folder in its place), which no writer may
    // take for an empty one.
    void readTellsMissingFromUnreadable()
    {
        QByteArray bytes;
        QCOMPARE(readFileBytes(dir.filePath("none.ini"), bytes).kind, FileFault::Missing);
        QCOMPARE(readFileBytes(dir.filePath("none/deeper.ini"), bytes).kind, FileFault::Missing);
        QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
        QCOMPARE(readFileBytes(dir.filePath("folder.ini"), bytes).kind, FileFault::Unreadable);
        LineFile stored;
        QCOMPARE(stored.read(dir.filePath("folder.ini")).kind, FileFault::Unreadable);
    }

    // A full disk: the append fails, says so, and leaves the file as it was,
    // so the next line does not join onto half a line.
    void appendIsWholeOrNothing()
    {
        const QString f = dir.filePath("full.crt");
        const QByteArray before = "/lib/one.dwg\r\n";
        QVERIFY(putBytes(f, before));
        FileFault fault;
        {
            FileSizeLimit limit(before.size() + 8);
            fault = appendLines(f, {"/lib/a-long-path/two.dwg"});
        }
        QCOMPARE(fault.kind, FileFault::DiskFull);
        QCOMPARE(fileBytes(f), before);
        QVERIFY(appendLines(f, {"/lib/three.dwg"}).ok());
        QCOMPARE(fileBytes(f), before + "/lib/three.dwg\r\n");
    }

    void appendHeaderOnlyWhenNewOrEmpty()
    {
        const QString f = dir.filePath("header.csv");
        QVERIFY(appendLines(f, {"r1"}, {"head", ""}).ok());
        QVERIFY(appendLines(f, {"r2"}, {"head", ""}).ok());
        QCOMPARE(fileBytes(f), QByteArray("head\r\n\r\nr1\r\nr2\r\n"));
    }

    // The file's lock: a thread that holds it takes it again without
    // waiting; anyone else waits, and is told the file is in use.
    void lockIsReentrantAndKeepsOthersOut()
    {
        const QString f = dir.filePath("Quorvel.ini");
        {
            FileLock outer(f);
            QVERIFY(outer.isLocked());
            FileLock inner(dir.filePath("QUORVEL.INI"), 0);   // one file, one lock, any spelling
            QVERIFY(inner.isLocked());
            FileFault other;
            std::thread([&] { other = FileLock(f, 20).fault(); }).join();
            QCOMPARE(other.kind, FileFault::InUse);
            QVERIFY(!other.reason().isEmpty());
        }
        bool free = false;
        std::thread([&] { free = FileLock(f, 0).isLocked(); }).join();
        QVERIFY(free);
        // The lock file stays beside the file, hidden.
        QVERIFY(QFile::exists(dir.filePath(".quorvel.ini.lock")));
    }

    void lockInAFolderThatIsNotThere()
    {
        const FileLock lock(dir.filePath("no/such/Quorvel.ini"));
        QVERIFY(!lock.isLocked());
        QVERIFY(lock.fault().kind != FileFault::InUse);
    }

    // Every copy streams through one routine: a file larger than its buffer
    // arrives whole, from its start whatever was read of it before, and a
    // side that fails is named, the read apart from the write.
    void copyIsWholeAndNamesTheSideThatFailed()
    {
        QByteArray bytes;
        for (int i = 0; bytes.size() < (3 << 20) + 7; ++i)
            bytes += QByteArray::number(i) + ';';
        const QString from = dir.filePath("copy-from.dwg"), to = dir.filePath("copy-to.dwg");
        QVERIFY(putBytes(from, bytes));
        const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(in >= 0 && out >= 0);
        char skipped[100];
        QCOMPARE(::read(in, skipped, sizeof skipped), ssize_t(sizeof skipped));
        const CopiedBytes copied = copyOpenFile(in, out);
        QVERIFY(copied.ok());
        QCOMPARE(copied.bytes, qint64(bytes.size()));
        QCOMPARE(fileBytes(to), bytes);

        const CopiedBytes unreadable = copyOpenFile(out, in);   // write-only source
        QVERIFY(unreadable.readError != 0 && unreadable.writeError == 0);
        const CopiedBytes unwritable = copyOpenFile(in, in);    // read-only copy
        QVERIFY(unwritable.writeError != 0 && unwritable.readError == 0);
        ::close(in);
        ::close(out);
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
