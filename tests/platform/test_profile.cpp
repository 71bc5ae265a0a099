// Settings files: the Windows initialisation-file rules the windows rely on.
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "../support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


using namespace platform;

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void putBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}
} // namespace

class TestProfile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("Quorvel.ini")); }

private slots:
    void init() { QFile::remove(ini()); }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString def = QStringLiteral("DEF");
        QTest::newRow("case-insensitive names")
            << QByteArray("[LIBRARY]\r\nLibNum=3\r\n") << "Library" << "libnum" << "3";
        QTest::newRow("first section wins")
            << QByteArray("[a]\r\nk=1\r\n[A]\r\nk=2\r\n") << "a" << "k" << "1";
        QTest::newRow("first key wins")
            << QByteArray("[a]\r\nK=1\r\nk=2\r\n") << "a" << "k" << "1";
        QTest::newRow("empty value is not absent")
            << QByteArray("[a]\r\nk=\r\n") << "a" << "k" << "";
        QTest::newRow("absent key gives default")
            << QByteArray("[a]\r\nother=1\r\n") << "a" << "k" << def;
        QTest::newRow("absent section gives default")
            << QByteArray("[b]\r\nk=1\r\n") << "a" << "k" << def;
        QTest::newRow("key of another section not seen")
            << QByteArray("[b]\r\nk=1\r\n[a]\r\n") << "a" << "k" << def;
        QTest::newRow("blanks around names and value")
            << QByteArray(" [ a ] \r\n  k  =  v w  \r\n") << "a" << "k" << "v w";
        QTest::newRow("quoted value")
            << QByteArray("[a]\r\nk=\" x \"\r\n") << "a" << "k" << " x ";
        QTest::newRow("LF only, no final newline")
            << QByteArray("[a]\nk=v") << "a" << "k" << "v";
        QTest::newRow("lone CR ends a line")
            << QByteArray("[b]\rk=1\r[a]\rk=v\rz=1") << "a" << "k" << "v";
        QTest::newRow("lone CR after the last value")
            << QByteArray("[a]\r\nk=v\r") << "a" << "k" << "v";
        QTest::newRow("comment line is no key")
            << QByteArray("[a]\r\n;k=1\r\nk=2\r\n") << "a" << "k" << "2";
        QTest::newRow("not UTF-8 read as Windows-1252")
            << QByteArray("[a]\r\nk=Caf\xe9 \x80\r\n") << "a" << "k" << QStringLiteral("Caf\u00e9 \u20ac");
        QTest::newRow("UTF-8")
            << QByteArray("[a]\r\nk=Caf\xc3\xa9\r\n") << "a" << "k" << QStringLiteral("Caf\u00e9");
        QTest::newRow("binary garbage around")
            << QByteArray("\x01\x02\xff\xfe[zz\r\n\x00\x00=\r\n[a]\r\nk=ok\r\n\xff", 26) << "a" << "k" << "ok";
        QTest::newRow("value of 300 characters")
            << QByteArray("[a]\r\nk=") + QByteArray(300, 'x') + "\r\n" << "a" << "k" << QString(300, QLatin1Char('x'));
        QTest::newRow("very long line")
            << QByteArray("[a]\r\nk=") + QByteArray(1 << 20, 'y') + "\r\nz=1\r\n" << "a" << "z" << "1";
    }
    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        putBytes(ini(), content);
        QCOMPARE(GetPrivateProfileString(section, key, QStringLiteral("DEF"), ini()), expected);
    }

    void readsIntegers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("k=42") << 42;
        QTest::newRow("leading digits") << QByteArray("k=12abc") << 12;
        QTest::newRow("no digits") << QByteArray("k=abc") << 0;
        QTest::newRow("empty value") << QByteArray("k=") << -1;
        QTest::newRow("absent") << QByteArray("other=5") << -1;
        QTest::newRow("decimal") << QByteArray("k=0.5") << 0;
        // Beyond 32 bits the digits wrap round, as Windows reads them.
        QTest::newRow("2^31") << QByteArray("k=2147483648") << int(0x80000000u);
        QTest::newRow("2^32 - 1") << QByteArray("k=4294967295") << -1;
        QTest::newRow("2^32 + 1") << QByteArray("k=4294967297") << 1;
        QTest::newRow("eleven digits") << QByteArray("k=99999999999") << 1215752191;
        QTest::newRow("negative beyond") << QByteArray("k=-4294967297") << -1;
    }
    void readsIntegers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        putBytes(ini(), "[Settings]\r\n" + value + "\r\n");
        QCOMPARE(GetPrivateProfileInt(QStringLiteral("settings"), QStringLiteral("K"), -1, ini()), expected);
    }

    void defaultLosesTrailingBlanks_data()
    {
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing blanks") << "C:\\Lib  " << "C:\\Lib";
        QTest::newRow("blanks inside and before stay") << "  a b" << "  a b";
        QTest::newRow("only blanks keep the first") << "   " << " ";
        QTest::newRow("one blank") << " " << " ";
        QTest::newRow("empty") << "" << "";
    }
    void defaultLosesTrailingBlanks()
    {
        QFETCH(QString, def);
        QFETCH(QString, expected);
        putBytes(ini(), "[a]\r\nother= kept  \r\n");
        QCOMPARE(GetPrivateProfileString("a", "k", def, ini()), expected);
        QCOMPARE(GetPrivateProfileString("a", "other", def, ini()), QStringLiteral("kept"));
    }

    // The private folder removed while the program runs: the next write makes
    // it again, private; a write that cannot be made is reported once only.
    void writeRemakesThePrivateFolderAndReportsAFailureOnce()
    {
        ScriptedDialogs dialogs;
        const QString folder = dir.filePath("private");
        setUserDataPath(folder);
        const QString file = joinPath(userDataPath(), "tester.ini");
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(WritePrivateProfileString("Settings", "AOT", "1", file));
        QCOMPARE(GetPrivateProfileInt("Settings", "AOT", 0, file), 1);
        QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(dialogs.boxes.size(), 0);

        // A plain file where the folder was: it cannot be made.
        QVERIFY(QDir(folder).removeRecursively());
        putBytes(folder, "in the way");
        QVERIFY(!WritePrivateProfileString("Settings", "AOT", "0", file));
        QVERIFY(!WritePrivateProfileSection("LibLoad", QString(), file));
        QCOMPARE(dialogs.boxes.size(), 1);
        QVERIFY(dialogs.prompts().at(0).contains(file));
        QCOMPARE(dialogs.boxes.at(0).buttons, vbOKOnly | vbExclamation);

        // Once writes work again, a later failure is news again.
        QFile::remove(folder);
        QVERIFY(WritePrivateProfileString("Settings", "AOT", "0", file));
        QFile::remove(file);
        QVERIFY(QDir(folder).removeRecursively());
        putBytes(folder, "in the way");
        QVERIFY(!WritePrivateProfileString("Settings", "AOT", "1", file));
        QCOMPARE(dialogs.boxes.size(), 2);
        QFile::remove(folder);
        setUserDataPath({});
    }

    void missingFileGivesDefaults()
    {
        const QString none = dir.filePath(QStringLiteral("nothing/here.ini"));
        QCOMPARE(GetPrivateProfileString("a", "k", "d", none), QStringLiteral("d"));
        QCOMPARE(GetPrivateProfileInt("a", "k", 7, none), 7);
    }

    void fileNameMatchesIgnoringCase()
    {
        WritePrivateProfileString("Path", "QVLpath", "/x", ini());
        QCOMPARE(GetPrivateProfileString("path", "qvlpath", "", dir.filePath("quorvel.ini")), QStringLiteral("/x"));
        WritePrivateProfileString("Path", "QVLpath", "/y", dir.filePath("QUORVEL.INI"));
        QCOMPARE(GetPrivateProfileString("Path", "QVLpath", "", ini()), QStringLiteral("/y"));
        QVERIFY(!QFile::exists(dir.filePath("QUORVEL.INI")) || dir.filePath("QUORVEL.INI") == ini());
    }

    void writeCreatesFileSectionAndKey()
    {
        QVERIFY(WritePrivateProfileString("Settings", "AOT", "1", ini()));
        QCOMPARE(fileBytes(ini()), QByteArray("[Settings]\r\nAOT=1\r\n"));
    }

    void writeKeepsEveryOtherLine()
    {
        const QByteArray before =
            "; shared settings\r\n[Library]\r\nlibnum=1\r\nlib1=Doors\r\n\r\n"
            "; options\r\n[libload]\r\nfds=1\r\n\r\n";
        putBytes(ini(), before);
        WritePrivateProfileString("LIBRARY", "lib2", "Windows", ini());
        WritePrivateProfileString("library", "LIBNUM", "2", ini());
        QCOMPARE(fileBytes(ini()), QByteArray(
            "; shared settings\r\n[Library]\r\nlibnum=2\r\nlib1=Doors\r\nlib2=Windows\r\n\r\n"
            "; options\r\n[libload]\r\nfds=1\r\n\r\n"));
    }

    void longValueRoundTrips()
    {
        const QString path = QStringLiteral("/srv/") + QString(400, QLatin1Char('p'));
        WritePrivateProfileString("Printing", "Fontpath", path, ini());
        QCOMPARE(GetPrivateProfileString("printing", "fontpath", "", ini()), path);
    }

    void writeSectionReplacesEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << QString() << QByteArray("[Path]\r\n\r\n[Other]\r\nx=1\r\n");
        QTest::newRow("entries") << QString::fromUtf16(u"QVLpath=/m\0a=b\0", 16)
                                 << QByteArray("[Path]\r\nQVLpath=/m\r\na=b\r\n\r\n[Other]\r\nx=1\r\n");
    }
    void writeSectionReplacesEntries()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        putBytes(ini(), "[Path]\r\nQVLpath=/old\r\nextra=2\r\n\r\n[Other]\r\nx=1\r\n");
        WritePrivateProfileSection("path", text, ini());
        QCOMPARE(fileBytes(ini()), expected);
        QCOMPARE(GetPrivateProfileString("Path", "extra", "gone", ini()), QStringLiteral("gone"));
    }

    void failedWriteLeavesOldFile()
    {
        // A disk that fills up mid-write: the file-size limit makes the write
        // fail even for root.
        putBytes(ini(), "[a]\r\nk=1\r\n");
        bool written = true;
        {
            FileSizeLimit limit(64);
            written = WritePrivateProfileString("a", "k", QString(500, QLatin1Char('2')), ini());
        }
        QVERIFY(!written);
        QCOMPARE(fileBytes(ini()), QByteArray("[a]\r\nk=1\r\n"));
    }

    void failedWriteInMissingFolder()
    {
        const QString f = dir.filePath("no/such/folder/Quorvel.ini");
        QVERIFY(!WritePrivateProfileString("a", "k", "2", f));
        QCOMPARE(GetPrivateProfileString("a", "k", "d", f), QStringLiteral("d"));
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
