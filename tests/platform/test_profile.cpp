// Settings files: the Windows initialisation-file rules the windows rely on.
#include "filecore/filereplace.h"
#include "filecore/machine.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/profile.h"
#include "settings/settingswriter.h"
#include "filecore/textfile.h"
#include "settings/usersettings.h"
#include "../support/childprocess.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

namespace {
// The settings writer with what it would have the user told: each failed
// file's path and why, one entry a telling.
struct Told {
    // Each entry is a failed file's path, a newline, then the reason, so a test can count reports
    // and search each one for the path and the wording.
    QStringList reports;
    // The callback captures this, so the reports it fills belong to the object that made the
    // writer.
    std::shared_ptr<platform::SettingsWriter> writer = std::make_shared<platform::SettingsWriter>(
        [this](const QString &file, const QString &reason) { reports << file + QLatin1Char('\n') + reason; });
    Told() = default;
    // A copy would share the writer, but that writer's callback would still append to the
    // original's reports, so copying is forbidden.
    Told(const Told &) = delete;
};
} // namespace

using namespace platform;

namespace {
// A rewrite replaces the file, so a file left alone keeps its inode.
ino_t inode(const QString &file)
{
    // Zero-initialised so that a failed stat leaves nothing stray; a file that cannot be statted
    // gives inode 0.
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

// The slots share one temporary directory that lasts the whole run, so every test works on the
// same Quorvel.ini path.
class TestProfile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("Quorvel.ini")); }

private slots:
    // QTest calls init before each test function, so no test sees the settings file another test
    // left behind.
    void init() { QFile::remove(ini()); }

    // Each row gives the file's raw bytes, the section and key asked, and the string expected
    // back; a row that expects DEF shows the key counted as absent.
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
        // With a lone CR as the line end, the text splits into [b], k=1, [a], k=v and z=1, so k
        // under [a] is v and not the 1 under [b].
        QTest::newRow("lone CR ends a line")
            << QByteArray("[b]\rk=1\r[a]\rk=v\rz=1") << "a" << "k" << "v";
        QTest::newRow("lone CR after the last value")
            << QByteArray("[a]\r\nk=v\r") << "a" << "k" << "v";
        QTest::newRow("comment line is no key")
            << QByteArray("[a]\r\n;k=1\r\nk=2\r\n") << "a" << "k" << "2";
        // \xe9 and \x80 do not form valid UTF-8, so the line is read as Windows-1252, as the row
        // name says.
        QTest::newRow("not UTF-8 read as Windows-1252")
            << QByteArray("[a]\r\nk=Caf\xe9 \x80\r\n") << "a" << "k" << QStringLiteral("Caf\u00e9 \u20ac");
        QTest::newRow("UTF-8")
            << QByteArray("[a]\r\nk=Caf\xc3\xa9\r\n") << "a" << "k" << QStringLiteral("Caf\u00e9");
        // The explicit length 26 is needed because the bytes hold NULs; without it QByteArray
        // would stop at the first \x00, after 11 bytes.
        QTest::newRow("binary garbage around")
            << QByteArray("\x01\x02\xff\xfe[zz\r\n\x00\x00=\r\n[a]\r\nk=ok\r\n\xff", 26) << "a" << "k" << "ok";
        // The whole 300-character value must come back; a shortened value would fail the
        // comparison.
        QTest::newRow("value of 300 characters")
            << QByteArray("[a]\r\nk=") + QByteArray(300, 'x') + "\r\n" << "a" << "k" << QString(300, QLatin1Char('x'));
        // A one-megabyte line comes before z, so reading z checks that the reader stays on line
        // boundaries after a very long line.
        QTest::newRow("very long line")
            << QByteArray("[a]\r\nk=") + QByteArray(1 << 20, 'y') + "\r\nz=1\r\n" << "a" << "z" << "1";
    }
    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The bytes go to disk unchanged, so every row tests the reader against exact file
        // content.
        QVERIFY(putBytes(ini(), content));
        QCOMPARE(GetPrivateProfileString(section, key, QStringLiteral("DEF"), ini()), expected);
    }

    // Every row's line sits under [Settings], and the default passed is -1, so -1 marks an empty
    // or absent value.
    void readsIntegers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("k=42") << 42;
        QTest::newRow("leading digits") << QByteArray("k=12abc") << 12;
        QTest::newRow("no digits") << QByteArray("k=abc") << 0;
        // An empty value gives the default, unlike k=abc, which gives 0.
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
        QVERIFY(putBytes(ini(), "[Settings]\r\n" + value + "\r\n"));
        // The section and key are asked in a different case from the file's, so every row also
        // checks that names match without regard to case.
        QCOMPARE(GetPrivateProfileInt(QStringLiteral("settings"), QStringLiteral("K"), -1, ini()), expected);
    }

    // A default that is all blanks keeps exactly one blank, while any other default loses only its
    // trailing blanks.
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
        QVERIFY(putBytes(ini(), "[a]\r\nother= kept  \r\n"));
        QCOMPARE(GetPrivateProfileString("a", "k", def, ini()), expected);
        // The file's own value " kept  " loses blanks on both sides, whatever default is passed.
        QCOMPARE(GetPrivateProfileString("a", "other", def, ini()), QStringLiteral("kept"));
    }

    // The private folder removed while the program runs: the next write makes
    // it again, private; a write that cannot be made is reported once only,
    // by the one settings writer, and no box comes from here.
    void writeRemakesThePrivateFolderAndReportsAFailureOnce()
    {
        // dialogs records any message box; the test checks at the end that none was shown.
        ScriptedDialogs dialogs;
        Told told;
        const QString folder = dir.filePath("private");
        // The user data folder moves into the temporary directory and is reset at the end, so
        // later tests do not use it.
        setUserDataPath(folder);
        const QString file = joinPath(userDataPath(), "tester.ini");
        // The settings object exists before the folder is removed, as it would while the program
        // runs.
        const UserSettings settings(file, nullptr, told.writer);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(WritePrivateProfileString("Settings", "AOT", "1", file));
        QCOMPARE(GetPrivateProfileInt("Settings", "AOT", 0, file), 1);
        // 0x0077 masks the group and other permission bits, so an empty result means only the
        // owner can reach the remade folder.
        QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions());
        settings.setRibbonTab(2);
        QCOMPARE(settings.ribbonTab(), 2);
        QCOMPARE(told.reports.size(), 0);

        // A plain file where the folder was: it cannot be made.
        QVERIFY(QDir(folder).removeRecursively());
        // A plain file now holds the folder's path, so the folder cannot be made and every write
        // below fails.
        QVERIFY(putBytes(folder, "in the way"));
        QVERIFY(!WritePrivateProfileString("Settings", "AOT", "0", file));
        QVERIFY(!WritePrivateProfileSection("LibLoad", QString(), file));
        settings.setAlwaysOnTop(false);
        settings.writeFirstContent();
        // Two direct writes and two writes through settings fail in a row, yet exactly one report
        // reaches told.
        QCOMPARE(told.reports.size(), 1);
        QVERIFY(told.reports.at(0).contains(file));
        QCOMPARE(dialogs.boxes.size(), 0);

        // Once writes work again, a later failure is news again.
        QFile::remove(folder);
        settings.setAlwaysOnTop(false);
        QFile::remove(file);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(putBytes(folder, "in the way"));
        settings.setAlwaysOnTop(true);
        // The failing setAlwaysOnTop(true) adds the second report.
        QCOMPARE(told.reports.size(), 2);
        QFile::remove(folder);
        setUserDataPath({});
    }

    // Neither the folder nor the file exists, so both readers return the default they were given.
    void missingFileGivesDefaults()
    {
        const QString none = dir.filePath(QStringLiteral("nothing/here.ini"));
        QCOMPARE(GetPrivateProfileString("a", "k", "d", none), QStringLiteral("d"));
        QCOMPARE(GetPrivateProfileInt("a", "k", 7, none), 7);
    }

    void fileNameMatchesIgnoringCase()
    {
        WritePrivateProfileString("Path", "QVLpath", "/x", ini());
        // A read through the lower-case name finds what was written through the mixed-case name.
        QCOMPARE(GetPrivateProfileString("path", "qvlpath", "", dir.filePath("quorvel.ini")), QStringLiteral("/x"));
        WritePrivateProfileString("Path", "QVLpath", "/y", dir.filePath("QUORVEL.INI"));
        QCOMPARE(GetPrivateProfileString("Path", "QVLpath", "", ini()), QStringLiteral("/y"));
        // Passes if no second file was made, or if the file system already treats both names as
        // one path.
        QVERIFY(!QFile::exists(dir.filePath("QUORVEL.INI")) || dir.filePath("QUORVEL.INI") == ini());
    }

    void writeCreatesFileSectionAndKey()
    {
        QVERIFY(WritePrivateProfileString("Settings", "AOT", "1", ini()));
        // A new file gets a section header and CRLF line ends.
        QCOMPARE(fileBytes(ini()), QByteArray("[Settings]\r\nAOT=1\r\n"));
    }

    void writeKeepsEveryOtherLine()
    {
        const QByteArray before =
            "; shared settings\r\n[Library]\r\nlibnum=1\r\nlib1=Doors\r\n\r\n"
            "; options\r\n[libload]\r\nfds=1\r\n\r\n";
        QVERIFY(putBytes(ini(), before));
        // The new key is added after lib1, before the blank line that ends the section; comments,
        // blank lines and [libload] keep their place.
        WritePrivateProfileString("LIBRARY", "lib2", "Windows", ini());
        // The existing key keeps its spelling, libnum, although it was written as LIBNUM.
        WritePrivateProfileString("library", "LIBNUM", "2", ini());
        QCOMPARE(fileBytes(ini()), QByteArray(
            "; shared settings\r\n[Library]\r\nlibnum=2\r\nlib1=Doors\r\nlib2=Windows\r\n\r\n"
            "; options\r\n[libload]\r\nfds=1\r\n\r\n"));
    }

    // Windows restoring their options write back what the file holds.
    void writingWhatTheFileHoldsLeavesItAlone()
    {
        QVERIFY(putBytes(ini(), "[Settings]\r\nAOT=1\r\n"));
        // A rewrite replaces the file and so changes its inode; the same inode proves that writing
        // an equal value left the file untouched.
        const ino_t before = inode(ini());
        QVERIFY(WritePrivateProfileString("settings", "AOT", "1", ini()));
        QCOMPARE(inode(ini()), before);
        QVERIFY(WritePrivateProfileString("Settings", "AOT", "0", ini()));
        QVERIFY(inode(ini()) != before);
        QCOMPARE(fileBytes(ini()), QByteArray("[Settings]\r\nAOT=0\r\n"));
    }

    void longValueRoundTrips()
    {
        // A 405-character value, to check that long values are written and read back whole.
        const QString path = QStringLiteral("/srv/") + QString(400, QLatin1Char('p'));
        WritePrivateProfileString("Printing", "Fontpath", path, ini());
        QCOMPARE(GetPrivateProfileString("printing", "fontpath", "", ini()), path);
    }

    // Values with outer blanks or quotes would be changed by the trim and unquote rules shown in
    // reads, so the write must keep them so that they read back as given.
    void userSettingsReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("plain") << QStringLiteral("Doors");
        QTest::newRow("outer blanks") << QStringLiteral(" Doors ");
        QTest::newRow("quoted") << QStringLiteral("\"Doors\"");
    }

    void userSettingsReadBackAsWritten()
    {
        QFETCH(QString, library);
        // One temporary object writes and another reads, so the value comes from the file, not
        // from anything held in memory.
        UserSettings(ini()).setLastLibrary(library);
        QCOMPARE(UserSettings(ini()).lastLibrary(QString()), library);
    }

    // The text is key=value entries, each ended by a NUL; an empty text leaves the section with no
    // entries.
    void writeSectionReplacesEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << QString() << QByteArray("[Path]\r\n\r\n[Other]\r\nx=1\r\n");
        // 16 takes in the literal's own closing NUL after the 15 written units, so the text ends
        // with two NULs.
        QTest::newRow("entries") << QString::fromUtf16(u"QVLpath=/m\0a=b\0", 16)
                                 << QByteArray("[Path]\r\nQVLpath=/m\r\na=b\r\n\r\n[Other]\r\nx=1\r\n");
    }
    void writeSectionReplacesEntries()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QVERIFY(putBytes(ini(), "[Path]\r\nQVLpath=/old\r\nextra=2\r\n\r\n[Other]\r\nx=1\r\n"));
        WritePrivateProfileSection("path", text, ini());
        QCOMPARE(fileBytes(ini()), expected);
        // The section's old entries are removed, not merged, so extra now gives the default.
        QCOMPARE(GetPrivateProfileString("Path", "extra", "gone", ini()), QStringLiteral("gone"));
    }

    void failedWriteLeavesOldFile()
    {
        // A disk that fills up mid-write: the file-size limit makes the write
        // fail even for root.
        Told told;
        QVERIFY(putBytes(ini(), "[a]\r\nk=1\r\n"));
        bool written = true;
        {
            // The limit sits in its own block so it is lifted before the file is read back.
            FileSizeLimit limit(64);
            // collect takes the write's result, reports any failure through the callback and
            // returns whether the write succeeded.
            written = told.writer->collect(ini(), writeProfileString("a", "k", QString(500, QLatin1Char('2')), ini()));
        }
        QVERIFY(!written);
        QCOMPARE(fileBytes(ini()), QByteArray("[a]\r\nk=1\r\n"));
        QCOMPARE(told.reports.size(), 1);
        QVERIFY(told.reports.at(0).contains(ini()));
        QVERIFY(told.reports.at(0).contains("The disk is full."));
    }

    // Writing back only the change would lose every other line of a file
    // that could not be read: such a file is left as it is.
    void unreadableFileIsNeverRewritten()
    {
        const QString folder = dir.filePath("unreadable");
        QVERIFY(QDir().mkpath(folder));
        // The other user can reach the folder, but the file gets no permissions at all (next
        // lines), so only reading it fails.
        QVERIFY(openToOthers(dir.path(), false) && openToOthers(folder, true));
        const QString file = folder + "/Quorvel.ini";
        const QByteArray before = "[Library]\r\nlibnum=2\r\nlib1=Alpha\r\nlib2=Beta\r\n[Printing]\r\nFontpath=/f\r\n";
        QVERIFY(putBytes(file, before));
        QVERIFY(QFile::setPermissions(file, {}));
        Told reported;
        // The lambda's checks run as the other user, and the test sees them only through the value
        // it returns.
        QVERIFY(runAsOtherUser([&] {
            // The section write is done first and its fault is kept; collecting the string write
            // before it makes the string write's failure the one that is reported.
            const FileFault section = writeProfileSection("Library", QStringLiteral("libnum=1") + QChar(u'\0'), file);
            const bool refused = !reported.writer->collect(file, writeProfileString("Library", "lib3", "Gamma", file))
                && !reported.writer->collect(file, section) && section.kind == FileFault::Unreadable;
            // Reported once, naming the file and why.
            const bool told = reported.reports.size() == 1 && reported.reports.at(0).contains(file)
                && reported.reports.at(0).contains("could not be read");
            if (!refused || !told)
                qWarning() << "refused" << refused << "reports" << reported.reports;
            return refused && told;
        }));
        // Neither refused write changed a byte, checked as the test's own user.
        QCOMPARE(fileBytes(file), before);
    }

    // Lines the write does not change keep their bytes: a value saved on
    // Windows (Windows-1252) stays so beside a UTF-8 one; a UTF-16 file stays
    // UTF-16.
    void writeKeepsEachLinesEncoding_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("stored");   // lib1 as read
        QTest::addColumn<QByteArray>("after");
        // "Bl\xf6" "cke" is split because a hex escape takes in every following hex digit, and c
        // is one.
        QTest::newRow("Windows-1252 and UTF-8 lines")
            << QByteArray("[Library]\r\nlib1=Bl\xf6" "cke\r\nlib2=Bl\xc3\xb6" "cke\r\n")
            << QStringLiteral("Bl\u00f6cke")
            << QByteArray("[Library]\r\nlib1=Bl\xf6" "cke\r\nlib2=Bl\xc3\xb6" "cke\r\nlib3=T\xc3\xbcr\r\n");
        // The UTF-8 mark at the start stays, and the new line is written in UTF-8.
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xef\xbb\xbf[Library]\r\nlib1=Bl\xc3\xb6" "cke\r\n") << QStringLiteral("Bl\u00f6cke")
            << QByteArray("\xef\xbb\xbf[Library]\r\nlib1=Bl\xc3\xb6" "cke\r\nlib3=T\xc3\xbcr\r\n");
        const QString utf16Before = QStringLiteral("[Library]\r\nlib1=Bl\u00f6cke\r\n");
        const QString utf16After = utf16Before + QStringLiteral("lib3=T\u00fcr\r\n");
        QTest::newRow("UTF-16 little-endian")
            << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(utf16Before.utf16()), utf16Before.size() * 2)
            << QStringLiteral("Bl\u00f6cke")
            << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(utf16After.utf16()), utf16After.size() * 2);
    }
    void writeKeepsEachLinesEncoding()
    {
        QFETCH(QByteArray, before);
        QVERIFY(putBytes(ini(), before));
        // QTEST compares with the current row's stored column.
        QTEST(GetPrivateProfileString("Library", "lib1", "", ini()), "stored");
        QVERIFY(WritePrivateProfileString("Library", "lib3", QStringLiteral("T\u00fcr"), ini()));
        QTEST(fileBytes(ini()), "after");
        QCOMPARE(GetPrivateProfileString("Library", "lib3", "", ini()), QStringLiteral("T\u00fcr"));
    }

    // A write killed half-way leaves its temporary file; the next write of
    // that file clears it away once its writer is surely gone (a process of
    // this machine that has ended, unrenewed for two renewals; an earlier
    // version's, which names no machine, a day old), and only its own kind.
    void staleTemporaryFilesAreRemoved()
    {
        const qint64 ended = endedProcess();
        // A temporary name for this machine and a process that has ended; Other.ini's is the same
        // kind of name for a different file.
        const QString ours = TempName::hiddenBeside("Quorvel.ini").writtenBy(machineTag(), ended, 1);
        const QString other = TempName::hiddenBeside("Other.ini").writtenBy(machineTag(), ended, 1);
        const QStringList earlier = {".Quorvel.ini.4242.tmp", ".Quorvel.ini.tmp"};
        const QStringList stale = QStringList{ours} + earlier;
        // Kept: a temporary file of another settings file, a .bak, and a name without the leading
        // dot.
        const QStringList others = {other, ".Quorvel.ini.bak", "Quorvel.ini.4242.tmp"};
        for (const QString &name : stale + others)
            QVERIFY(putOldBytes(dir.filePath(name), "half", earlier.contains(name) ? 2 * 24 * 3600 : name == ours ? 11 : 0));
        // Stale files are cleared only as a side effect of a write.
        QVERIFY(WritePrivateProfileString("a", "k", "1", ini()));
        for (const QString &name : stale)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    }

    void failedWriteInMissingFolder()
    {
        const QString f = dir.filePath("no/such/folder/Quorvel.ini");
        // The write fails without making the folders, so the later read still gives the default.
        QVERIFY(!WritePrivateProfileString("a", "k", "2", f));
        QCOMPARE(GetPrivateProfileString("a", "k", "d", f), QStringLiteral("d"));
    }

    // The per-user settings as the windows share them: a key the file holds
    // under another spelling is the same key and keeps its spelling; a
    // choice the file cannot take lasts for the run where the window keeps
    // it, and goes once the file takes the next one.
    void userSettingsSharedAndKept()
    {
        Told told;
        QVERIFY(putBytes(ini(), "[settings]\r\ninsertmode=2\r\nautoscale=0\r\n"));
        // unsaved is shared by every UserSettings given it, and holds choices the file could not
        // take.
        QHash<QString, QString> unsaved;
        const UserSettings kept(ini(), &unsaved, told.writer);
        const UserSettings plain(ini(), nullptr, told.writer);
        QCOMPARE(plain.insertMode(), 2);
        QVERIFY(!plain.autoScale());
        plain.setInsertMode(0);
        plain.setExplode(true);
        QCOMPARE(told.reports.size(), 0);
        // insertmode keeps its lower-case spelling, autoscale is untouched, and setExplode appends
        // the new key XPmode=1.
        QCOMPARE(fileBytes(ini()), QByteArray("[settings]\r\ninsertmode=0\r\nautoscale=0\r\nXPmode=1\r\n"));

        const QString blocked = dir.filePath("blocked/tester.ini");
        // A file named blocked stands where the folder of tester.ini would be, so that file cannot
        // be written.
        QVERIFY(putBytes(dir.filePath("blocked"), "in the way"));
        const UserSettings keptBlocked(blocked, &unsaved, told.writer);
        keptBlocked.setInsertMode(0);
        QCOMPARE(keptBlocked.insertMode(), 0);
        // A fresh object without the map reads the file, finds nothing, and gets the default 1.
        QCOMPARE(UserSettings(blocked).insertMode(), 1);
        // The blocked write is reported once.
        QCOMPARE(told.reports.size(), 1);

        QVERIFY(QFile::remove(dir.filePath("blocked")));
        QVERIFY(QDir(dir.path()).mkdir("blocked"));
        // This write succeeds now, but the unsaved insert mode is not written with it.
        keptBlocked.setAutoScale(false);
        QCOMPARE(keptBlocked.insertMode(), 0);   // still the unsaved choice
        keptBlocked.setInsertMode(2);
        // Writing insert mode to the file clears its unsaved entry.
        QVERIFY(unsaved.isEmpty());
        QCOMPARE(UserSettings(blocked).insertMode(), 2);
        // kept reads its own file, where insertmode=0 was written earlier.
        QCOMPARE(kept.insertMode(), 0);

        // No file named yet: defaults, and nothing written anywhere.
        const UserSettings none(QString(), nullptr, told.writer);
        none.setRibbonTab(2);
        QCOMPARE(none.ribbonTab(), 0);
        QCOMPARE(none.typedScale(), QStringLiteral("1"));
        QCOMPARE(told.reports.size(), 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; the moc include is needed because
// Q_OBJECT appears in a .cpp file.
QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
