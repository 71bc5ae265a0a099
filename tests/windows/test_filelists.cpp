// Drive, folder and file lists, and the folder chooser that the folder
// pickers compose from them, with its drive handler.
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {
// Opening for writing creates an empty file; a failing QVERIFY here records the failure but
// returns only from this helper.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

class TestFileLists : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString root;

private slots:
    void initTestCase()
    {
        // Cleaned, so it compares equal with the paths the lists report, which have no trailing or
        // doubled separators.
        root = QDir::cleanPath(tmp.path());
        QDir d(root);
        // The folders mix letter case and include a nested folder and a hidden one; the files mix
        // the case of their extensions and include a hidden .dwg and a name with no extension.
        // Tests later expect the hidden entries to stay out of the lists.
        for (const char *sub : {"beta", "Alpha", "gamma/deep", ".hidden"})
            QVERIFY(d.mkpath(QString::fromLatin1(sub)));
        for (const char *f : {"b.dwg", "A.DWG", "c.txt", ".x.dwg", "noext"})
            touch(d.filePath(QString::fromLatin1(f)));
    }

    void folderListShowsAncestorsThenSubfolders()
    {
        DirListBox dir;
        QVERIFY(dir.setPath(root));
        QCOMPARE(dir.path(), root);
        QStringList expected;
        // Walks up with QFileInfo::path until "/" and prepends each step, so for a root of
        // /tmp/q-x the list begins "/", "/tmp", "/tmp/q-x".
        for (QString p = root; ; p = QFileInfo(p).path()) {
            expected.prepend(p);
            if (p == QLatin1String("/"))
                break;
        }
        // Next come only the immediate subfolders, sorted without regard to case (Alpha before
        // beta), with .hidden and gamma/deep left out.
        expected << root + "/Alpha" << root + "/beta" << root + "/gamma";
        QCOMPARE(dir.entries(), expected);
        // The current entry keeps its full path under Qt::UserRole.
        QCOMPARE(dir.currentItem()->data(0, Qt::UserRole).toString(), root);
    }

    void folderListReportsOnlyRealMoves()
    {
        DirListBox dir;
        QVERIFY(dir.setPath(root));
        QSignalSpy spy(&dir, &DirListBox::pathChanged);
        // This is the only real move, so it is the single report that the spy counts.
        QVERIFY(dir.setPath(root + "/gamma/"));          // trailing separator is dropped
        QVERIFY(dir.setPath(root + "/gamma"));           // same folder: no report
        // A folder that does not exist, or an empty path, is refused and the list stays on gamma.
        QVERIFY(!dir.setPath(root + "/missing"));        // stays where it was
        QVERIFY(!dir.setPath(QString()));
        QCOMPARE(dir.path(), root + "/gamma");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), root + "/gamma");
    }

    void openingAnEntryMovesTheList()
    {
        DirListBox dir;
        // Shown and sized so that visualItemRect gives on-screen rectangles the mouse can reach.
        dir.resize(300, 400);
        dir.show();
        QVERIFY(dir.setPath(root));
        QSignalSpy spy(&dir, &DirListBox::pathChanged);
        // Open a subfolder by double-click, then go back up to an ancestor with Enter.
        const auto subs = dir.findItems("gamma", Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(subs.size(), 1);
        const QRect r = dir.visualItemRect(subs.first());
        // The single click makes the entry current before the double-click opens it.
        QTest::mouseClick(dir.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(dir.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(dir.path(), root + "/gamma");
        QCOMPARE(dir.subfolders(), QStringList{root + "/gamma/deep"});
        const QString parentName = QFileInfo(root).fileName();
        // A recursive search, because the ancestor entries are in the tree above the current
        // folder.
        const auto up = dir.findItems(parentName, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!up.isEmpty());
        dir.setCurrentItem(up.first());
        QTest::keyClick(&dir, Qt::Key_Return);
        QCOMPARE(dir.path(), root);
        // Each of the two opens is one report.
        QCOMPARE(spy.count(), 2);
    }

    void driveOfTakesTheLongestHoldingMount_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("on root") << "/home/me" << "/";
        QTest::newRow("mount itself") << "/media/usb" << "/media/usb";
        // A path inside a mount belongs to that mount; for /media/usb2/a the longer /media/usb2
        // wins over /media/usb.
        QTest::newRow("inside mount") << "/media/usb/x/y" << "/media/usb";
        QTest::newRow("longer sibling") << "/media/usb2/a" << "/media/usb2";
        // /media/usb is only a string prefix of /media/usbx, not a folder holding it, so the path
        // falls to "/".
        QTest::newRow("prefix but not folder") << "/media/usbx" << "/";
    }
    void driveOfTakesTheLongestHoldingMount()
    {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        const QStringList drives{"/", "/media/usb", "/media/usb2"};
        QCOMPARE(DriveListBox::driveOf(path, drives), drive);
    }

    void driveListPutsRootFirstAndReportsChanges()
    {
        QCOMPARE(DriveListBox::mountedDrives().value(0), QStringLiteral("/"));
        DriveListBox drive;
        // The drive list is set directly, so the test does not depend on the real mounts.
        drive.setDrives({"/", root, root + "/beta"});
        QSignalSpy spy(&drive, &DriveListBox::driveChanged);
        // A path inside root/beta selects root/beta, the longest listed drive that holds it, which
        // is the first report.
        drive.setDrive(root + "/beta/inner");
        drive.setDrive(root + "/beta");                 // same drive: no report
        QCOMPARE(drive.drive(), root + "/beta");
        drive.setCurrentIndex(1);                        // as a user's choice
        QCOMPARE(drive.drive(), root);
        QCOMPARE(spy.count(), 2);
        // The list no longer has root/beta, but the chosen drive is still listed, so nothing
        // changes and there is no report.
        drive.setDrives({"/", root});                    // the chosen drive stays listed
        QCOMPARE(drive.drive(), root);
        QCOMPARE(spy.count(), 2);
    }

    // The chooser's drive handler, which every folder picker shares.
    void chosenDriveMovesFolderListOrReportsAnUnreadableDrive()
    {
        ScriptedDialogs dialogs;
        FolderChooser chooser;
        DriveListBox &drive = *chooser.driveList();
        const DirListBox &dir = *chooser.folderList();
        // root/nomedium does not exist on disk and stands for a drive that cannot be read.
        drive.setDrives({"/", root + "/gamma", root + "/nomedium"});
        QVERIFY(chooser.setFolder(root + "/beta"));

        drive.setDrive(root + "/nomedium");
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].prompt, QStringLiteral("Error Reading Drive"));
        QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Drive Error"));
        QCOMPARE(dialogs.boxes[0].buttons, int(vbCritical | vbOKOnly));
        // The drive list keeps root/nomedium even though the test expects the error box and a
        // folder list that stays put.
        QCOMPARE(drive.drive(), root + "/nomedium");    // the drive list keeps the choice
        QCOMPARE(dir.path(), root + "/beta");           // the folder list does not move

        // The program's current folder is not on this drive: its own folder is shown.
        drive.setDrive(root + "/gamma");
        QCOMPARE(dir.path(), root + "/gamma");
        QCOMPARE(dialogs.boxes.size(), 1);

        // On the drive that holds the current folder, the list goes to that folder.
        const QString cwd = QDir::currentPath();
        // "/" is the listed drive holding root/beta, so choosing it takes the folder list to the
        // current folder.
        QDir::setCurrent(root + "/beta");
        drive.setDrive("/");
        QCOMPARE(dir.path(), QDir::cleanPath(QDir::currentPath()));
        // Puts the process's current folder back for the tests that follow.
        QDir::setCurrent(cwd);
    }

    // The chooser shows a folder on any drive without the drive list pulling
    // the folder list away; a drive the user picks moves the folder list.
    void folderChooserKeepsDriveAndFolderTogether()
    {
        ScriptedDialogs dialogs;
        FolderChooser chooser;
        chooser.driveList()->setDrives({"/", root + "/gamma", root + "/nomedium"});
        QSignalSpy moved(&chooser, &FolderChooser::folderChanged);

        // Showing a folder picks its drive: gamma for gamma/deep, then "/" for beta, which holds
        // no longer listed drive, and each move is one report.
        QVERIFY(chooser.setFolder(root + "/gamma/deep"));
        QCOMPARE(chooser.folder(), root + "/gamma/deep");
        QCOMPARE(chooser.folderList()->path(), root + "/gamma/deep");
        QCOMPARE(chooser.driveList()->drive(), root + "/gamma");
        QVERIFY(chooser.setFolder(root + "/beta"));
        QCOMPARE(chooser.folder(), root + "/beta");
        QCOMPARE(chooser.driveList()->drive(), QStringLiteral("/"));
        QCOMPARE(moved.count(), 2);

        // A folder that cannot be shown moves nothing.
        QVERIFY(!chooser.setFolder(root + "/missing"));
        QCOMPARE(chooser.folder(), root + "/beta");
        QCOMPARE(moved.count(), 2);

        // The user's drive: its own folder, or the message and no move.
        chooser.driveList()->setCurrentIndex(1);
        QCOMPARE(chooser.folder(), root + "/gamma");
        chooser.driveList()->setCurrentIndex(2);
        QCOMPARE(dialogs.titles(), QStringList{"Drive Error"});
        QCOMPARE(chooser.folder(), root + "/gamma");
        QCOMPARE(moved.count(), 3);
        QCOMPARE(moved.last().at(0).toString(), root + "/gamma");
    }

    void fileListFiltersByPatternIgnoringCase_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("names");
        // Matching ignores case, hidden .x.dwg is left out, and results come sorted without regard
        // to case, so A.DWG comes before b.dwg.
        QTest::newRow("drawings") << "*.dwg" << QStringList{"A.DWG", "b.dwg"};
        QTest::newRow("upper pattern") << "*.DWG" << QStringList{"A.DWG", "b.dwg"};
        // "*.*" also matches "noext", a name without a dot.
        QTest::newRow("all") << "*.*" << QStringList{"A.DWG", "b.dwg", "c.txt", "noext"};
        // Several patterns are separated by "; " and their matches are merged into one sorted
        // list.
        QTest::newRow("two patterns") << "*.txt; *.dwg" << QStringList{"A.DWG", "b.dwg", "c.txt"};
        QTest::newRow("none match") << "*.dxf" << QStringList{};
    }
    void fileListFiltersByPatternIgnoringCase()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, names);
        FileListBox files;
        files.setPattern(pattern);
        QVERIFY(files.setPath(root));
        QCOMPARE(files.fileNames(), names);
    }

    void fileListFollowsItsFolderAndSelection()
    {
        FileListBox files;
        files.setPattern("*.dwg");
        files.setSelectionMode(QAbstractItemView::ExtendedSelection);
        QSignalSpy spy(&files, &FileListBox::pathChanged);
        QVERIFY(files.setPath(root));
        // A missing folder is refused and the list stays on root, so only the first setPath is
        // reported.
        QVERIFY(!files.setPath(root + "/missing"));
        QCOMPARE(files.path(), root);
        QCOMPARE(spy.count(), 1);
        files.item(0)->setSelected(true);
        files.item(1)->setSelected(true);
        files.setCurrentRow(1);
        QCOMPARE(files.fileName(), QStringLiteral("b.dwg"));
        QCOMPARE(files.selectedFileNames(), (QStringList{"A.DWG", "b.dwg"}));

        // The new file sorts between A.DWG and b.dwg; refresh re-reads the folder and drops the
        // earlier selection.
        touch(root + "/a0.dwg");
        files.refresh();
        QCOMPARE(files.fileNames(), (QStringList{"A.DWG", "a0.dwg", "b.dwg"}));
        QVERIFY(files.selectedFileNames().isEmpty());
        // Removed so the fixture is as initTestCase made it.
        QFile::remove(root + "/a0.dwg");
    }
};

QTEST_MAIN(TestFileLists)
#include "test_filelists.moc"
