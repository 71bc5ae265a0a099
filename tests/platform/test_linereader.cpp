// Reading a text file's lines: every line ending Windows' line input
// accepts, endings and lines that straddle the reader's buffer, and the
// decoding of each line by itself. Every reader (one line at a time, the
// whole file, the file kept for a rewrite, the lines found but decoded only
// when asked for) gives the same lines, so a rewrite's check that the file
// still holds what a window shows never sees a change that is not there.
#include "filecore/textcodec.h"
#include "filecore/textfile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using platform::LineReader;

class TestLineReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("list.lst"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    static QStringList oneAtATime(const QString &path)
    {
        LineReader reader(path);
        QStringList lines;
        for (QString line; reader.next(line);)
            lines.append(line);
        return lines;
    }

    static QStringList keptForRewrite(const QString &path)
    {
        platform::LineFile file;
        return !file.read(path).ok() ? QStringList{QStringLiteral("<not read>")} : file.lines();
    }

    static QStringList decodedWhenAsked(const QByteArray &bytes)
    {
        QStringList lines;
        platform::EncodedLines(bytes).forEach([&lines](const platform::EncodedLines::Line &line) {
            lines.append(line.text());
            return true;
        });
        return lines;
    }

private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QByteArray big(64 * 1024 - 1, 'x');   // its CR ends the first read
        QTest::newRow("CR LF") << QByteArray("a;1\r\nb;2\r\n") << QStringList{"a;1", "b;2"};
        QTest::newRow("LF, last line without ending") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\nb") << QStringList{"a", "", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFx;y\r\n") << QStringList{"x;y"};
        QTest::newRow("CR LF across reads") << big + "\r\ny" << QStringList{QString(big), "y"};
        QTest::newRow("lone CR across reads") << big + "\ry" << QStringList{QString(big), "y"};
        QTest::newRow("line longer than a read") << QByteArray(200000, 'z') + "\nw"
                                                 << QStringList{QString(200000, 'z'), "w"};
        QTest::newRow("each line decoded by itself")
            << QByteArray("T\xFCr;cp1252\r\nT\xC3\xBCr;utf-8\r\n\x80 5;cp1252\r\n")
            << QStringList{u"Tür;cp1252"_qs, u"Tür;utf-8"_qs, u"€ 5;cp1252"_qs};
        const QString wide = QString(40000, QChar(u'ü')) + u"\r\nT\u00FCr;2\r\n"_qs;
        QTest::newRow("UTF-16 LE, across reads")
            << QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(wide)
            << QStringList{QString(40000, QChar(u'ü')), u"Tür;2"_qs};
        QTest::newRow("byte-order mark inside the file")
            << QByteArray("a;1\r\n\xEF\xBB\xBF" "b;2\r\n\xFC;3\r\n")
            << QStringList{"a;1", u"\uFEFFb;2"_qs, u"\u00FC;3"_qs};
        QTest::newRow("UTF-16 BE, last line without ending")
            << QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(u"a;1\nb;2"_qs)
            << QStringList{"a;1", "b;2"};
        // A mark after the file's own is text, as in a UTF-8 file; the odd
        // last byte of a UTF-16 file is half a code unit, no character.
        QTest::newRow("UTF-16 LE, a mark after the mark")
            << QByteArray("\xFF\xFE\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(u"a;1\r\n\uFEFFb;2"_qs)
            << QStringList{u"\uFEFFa;1"_qs, u"\uFEFFb;2"_qs};
        QTest::newRow("UTF-16 BE, half a unit after the last ending")
            << QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(u"a;1\r"_qs) + "X" << QStringList{"a;1"};
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = write(bytes);
        QVERIFY(!path.isEmpty());
        QCOMPARE(oneAtATime(path), lines);
        QCOMPARE(platform::readLines(path), lines);
        QCOMPARE(keptForRewrite(path), lines);
        QCOMPARE(decodedWhenAsked(bytes), lines);
    }

    // A missing file is told from one that is there but cannot be read
    // (a folder in its place; a pipe, which must not block the reader).
    void unopenedFile()
    {
        const QString folder = dir.filePath(QStringLiteral("folder.lst"));
        const QString pipe = dir.filePath(QStringLiteral("pipe.lst"));
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QList<QPair<QString, platform::FileFault::Kind>> cases{
            {dir.filePath(QStringLiteral("gone.lst")), platform::FileFault::Missing},
            {folder, platform::FileFault::Unreadable},
            {pipe, platform::FileFault::Unreadable},
        };
        for (const auto &[path, kind] : cases) {
            LineReader reader(path);
            QVERIFY2(!reader.isOpen(), qPrintable(path));
            QCOMPARE(reader.fault().kind, kind);
            QString line;
            QVERIFY(!reader.next(line));
        }
    }
};

QTEST_GUILESS_MAIN(TestLineReader)
#include "test_linereader.moc"
