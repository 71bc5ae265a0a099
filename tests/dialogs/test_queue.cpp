// The drawing queue window and the queue copy, driven as the user drives
// them: what the queue file shows and what Save & Close writes back, the
// window's buttons, and the copy of every queued drawing into a folder.
#include "../support/childprocess.h"
#include "../support/controls.h"
#include "../support/heldreads.h"
#include "../support/windowanswers.h"
#include "dialogenv.h"
#include "dialogs/cart.h"
#include "dialogs/folderpicker.h"
#include "dialogs/newfolder.h"
#include "dwg/dwgthumbnail.h"
#include "files.h"
#include "pictures/logo.h"
#include "insert/queuelog.h"
#include "nondrawing.h"
#include "platform/forms.h"
#include "platform/filelists.h"
#include "platform/listbox.h"
#include "filecore/paths.h"
#include "filecore/textfile.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <optional>

using platform::forms::find;

namespace {

// ---- child modes: another Quorvel at work on the same queue file ----

// Queues `drawing` as the insertion routines do.
int queueDrawing(const QString &queue, const QString &drawing)
{
    say("appending");
    return platform::appendLines(queue, {drawing}).ok() ? 0 : 1;
}

// Rewrites the queue as a queue window's Save & Close does, taking `drawing`
// out; holds the lock until the parent says go.
int rewriteTakingOut(const QString &queue, const QString &drawing)
{
    const platform::FileFault fault = platform::updateLines(queue, [&](QStringList now) {
        say("locked");
        hear();
        now.removeAll(drawing);
        return now;
    });
    return fault.ok() ? 0 : 1;
}

// The child mode named by the first argument, when there is one.
std::optional<int> runChild(const QStringList &args)
{
    const QString mode = args.value(1);
    if (mode == QLatin1String("--queue-drawing"))
        return queueDrawing(args.value(2), args.value(3));
    if (mode == QLatin1String("--rewrite-taking-out"))
        return rewriteTakingOut(args.value(2), args.value(3));
    return std::nullopt;
}

} // namespace

class TestQueue : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        d = std::make_unique<DialogEnv>();
        queue = insert::queueFilePath(d->env.user());
        shownFolders.clear();
        Cart::setFolderShower([this](const QString &f) {
            shownFolders << f;
            return true;
        });
    }
    void cleanup()
    {
        Cart::setFolderShower({});
        d.reset();
    }

    void roundTrip_data();
    void roundTrip();
    void saveFailureKeepsQueue();
    void aQueueNotReadIsTold_data();
    void aQueueNotReadIsTold();
    void savedQueue_data();
    void savedQueue();
    void queuedWhileOpenIsKept();
    void queuedDuringARewriteIsKept();
    void buttons();
    void everyWayOfClosing();
    void panesAreCaptioned();
    void preview();
    void previewByKeyboard();
    void anEntryIsShownOnceItsReadComes();
    void onlyTheLastEntryClickedIsShown();
    void resizeKeepsProportions();
    void logoIsThePicture();
    void copies_data();
    void copies();
    void nonDrawings_data();
    void nonDrawings();
    void copyPicker();
    void inFrontOfTheMainWindow();

private:
    Cart *open(const QStringList &lines)
    {
        writeFile(queue, lines.join("\r\n").toUtf8() + (lines.isEmpty() ? "" : "\r\n"));
        return Cart::openFromView(d->host);
    }
    // The entry clicked is read off the window's thread: until it is shown.
    static bool previewed(const Cart *cart)
    {
        return QTest::qWaitFor([cart] { return !cart->isPreviewing(); }, 30000);
    }
    std::unique_ptr<DialogEnv> d;
    QString queue;
    QStringList shownFolders;
};

void TestQueue::roundTrip_data()
{
    QTest::addColumn<QByteArray>("file");      // "<missing>": no file yet
    QTest::addColumn<QStringList>("shown");
    QStringList many;
    QByteArray manyBytes;
    for (int i = 0; i < 10000; ++i) {
        many << QStringLiteral("/lib/d%1.dwg").arg(i);
        manyBytes += many.last().toUtf8() + "\n";
    }
    QTest::newRow("missing") << QByteArray("<missing>") << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("/a.dwg\r\n/b.dwg\r\n") << QStringList{"/a.dwg", "/b.dwg"};
    QTest::newRow("LF only") << QByteArray("/a.dwg\n/b.dwg\n") << QStringList{"/a.dwg", "/b.dwg"};
    QTest::newRow("lone CR") << QByteArray("/a.dwg\r/b.dwg") << QStringList{"/a.dwg", "/b.dwg"};
    QTest::newRow("one-character lines") << QByteArray("a\r\n\r\n/a.dwg\r\n") << QStringList{"/a.dwg"};
    QTest::newRow("semicolon, non-ASCII") << QString("/x;y/Tür.dwg\r\n").toUtf8() << QStringList{"/x;y/Tür.dwg"};
    QTest::newRow("10,000 lines") << manyBytes << many;
}

// What the file holds is shown, and Save & Close writes exactly the list
// back, one path a line, each ended by CR LF.
void TestQueue::roundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, shown);
    if (file != "<missing>")
        writeFile(queue, file);
    Cart *cart = Cart::openFromView(d->host);
    QCOMPARE(cart->entries(), shown);
    QVERIFY(QFileInfo(queue).isFile());
    QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);
    QVERIFY(!find<Cart>());
    QByteArray expected;
    for (const QString &s : shown)
        expected += s.toUtf8() + "\r\n";
    QCOMPARE(readFile(queue), expected);
}

// A queue that cannot be rewritten keeps the window open, the user told,
// and what stands at the queue's place untouched.
void TestQueue::saveFailureKeepsQueue()
{
    Cart *cart = open({"/a.dwg", "/b.dwg"});
    // Something no rename can replace now stands where the queue was.
    QFile::remove(queue);
    QDir().mkpath(queue + "/x");
    child<platform::ListBox>(cart, "List1")->setCurrentRow(0);
    QTest::mouseClick(button(cart, "Command5"), Qt::LeftButton);
    QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);
    QCOMPARE(d->boxes.titles(), QStringList{"Drawing Queue Not Saved"});
    QCOMPARE(find<Cart>(), cart);
    QCOMPARE(cart->entries(), QStringList{"/b.dwg"});
    QVERIFY(!d->main.isEnabled());
    QVERIFY(QFileInfo(queue + "/x").isDir());
}

void TestQueue::aQueueNotReadIsTold_data()
{
    QTest::addColumn<bool>("fileForFolder");   // a file where the queue's folder belongs, else a folder where the queue does
    QTest::addColumn<QString>("said");
    QTest::newRow("a folder in its place") << false << " could not be read: ";
    QTest::newRow("no folder to make it in") << true << " could not be created: ";
}

// A queue file that cannot be made or read is not shown as an empty queue
// without a word: the user is told why, naming the file, and the window
// opens empty.
void TestQueue::aQueueNotReadIsTold()
{
    QFETCH(bool, fileForFolder);
    QFETCH(QString, said);
    if (fileForFolder) {
        const QString notAFolder = d->env.userDir() + "/data";
        QVERIFY(writeFile(notAFolder, "x"));
        platform::setUserDataPath(notAFolder);
        queue = insert::queueFilePath(d->env.user());
    } else {
        QVERIFY(QDir().mkpath(queue));
    }
    Cart *cart = Cart::openFromView(d->host);
    QCOMPARE(d->boxes.titles(), QStringList{"Drawing Queue Not Read"});
    const QString told = d->boxes.prompts().value(0);
    QVERIFY2(told.startsWith(queue + said), qPrintable(told));
    QCOMPARE(find<Cart>(), cart);
    QCOMPARE(cart->entries(), QStringList());
}

void TestQueue::savedQueue_data()
{
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QStringList>("saved");
    const QStringList ab{"/a.dwg", "/b.dwg"};
    QTest::newRow("nothing changed") << ab << ab << ab << ab;
    QTest::newRow("one taken out here") << ab << QStringList{"/b.dwg"} << ab << QStringList{"/b.dwg"};
    QTest::newRow("queued meanwhile") << ab << QStringList{"/a.dwg"} << QStringList{"/a.dwg", "/b.dwg", "/c.dwg"}
                                      << QStringList{"/a.dwg", "/c.dwg"};
    QTest::newRow("cleared here, queued meanwhile") << ab << QStringList{} << QStringList{"/a.dwg", "/b.dwg", "/b.dwg"}
                                                    << QStringList{"/b.dwg"};
    QTest::newRow("taken out elsewhere") << ab << ab << QStringList{"/a.dwg"} << QStringList{"/a.dwg"};
    QTest::newRow("file emptied elsewhere") << ab << ab << QStringList{} << QStringList{};
    QTest::newRow("duplicates") << QStringList{"/a.dwg", "/a.dwg"} << QStringList{"/a.dwg", "/a.dwg"}
                                << QStringList{"/a.dwg", "/a.dwg", "/a.dwg"} << QStringList{"/a.dwg", "/a.dwg", "/a.dwg"};
}

// Save & Close writes what the window shows, merged with what happened to
// the file since the window read it.
void TestQueue::savedQueue()
{
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, now);
    QTEST(Cart::savedQueue(loaded, shown, now), "saved");
}

// Another Quorvel queues a drawing while the queue window is open: Save &
// Close keeps it, whatever the window took out.
void TestQueue::queuedWhileOpenIsKept()
{
    Cart *cart = open({"/a.dwg", "/b.dwg"});
    Child other({"--queue-drawing", queue, "/c.dwg"});
    QVERIFY(other.says("appending"));
    QVERIFY(other.succeeds());
    child<platform::ListBox>(cart, "List1")->setCurrentRow(0);
    QTest::mouseClick(button(cart, "Command5"), Qt::LeftButton);
    QCOMPARE(cart->entries(), QStringList{"/b.dwg"});
    QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);
    QVERIFY(!find<Cart>());
    QCOMPARE(readFile(queue), QByteArray("/b.dwg\r\n/c.dwg\r\n"));
}

// A drawing queued while a rewrite holds the queue's lock goes into the
// rewritten file, not into the one it replaces.
void TestQueue::queuedDuringARewriteIsKept()
{
    writeFile(queue, "/a.dwg\r\n/b.dwg\r\n");
    Child rewrite({"--rewrite-taking-out", queue, "/b.dwg"});
    QVERIFY(rewrite.says("locked"));
    Child other({"--queue-drawing", queue, "/c.dwg"});
    QVERIFY(other.says("appending"));
    rewrite.tell();
    QVERIFY(rewrite.succeeds());
    QVERIFY(other.succeeds());
    QCOMPARE(readFile(queue), QByteArray("/a.dwg\r\n/c.dwg\r\n"));
}

void TestQueue::buttons()
{
    Cart *cart = open({"/a.dwg", "/b.dwg", "/c.dwg"});
    QVERIFY(!d->main.isEnabled());
    QVERIFY(platform::isAlwaysOnTop(cart));
    QCOMPARE(cart->windowTitle(), QStringLiteral("Drawing Queue"));

    // Remove is offered only while an entry is selected.
    QPushButton *remove = button(cart, "Command5");
    QVERIFY(!remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);   // nothing selected
    QCOMPARE(cart->entries().size(), 3);
    auto *list = child<platform::ListBox>(cart, "List1");
    list->setCurrentRow(1);
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(cart->entries(), (QStringList{"/a.dwg", "/c.dwg"}));
    QVERIFY(child<QPlainTextEdit>(cart, "Text1")->toPlainText().isEmpty());
    QVERIFY(!remove->isEnabled());
    list->setCurrentRow(0);

    d->boxes.answers << platform::vbNo;
    QTest::mouseClick(button(cart, "Command1"), Qt::LeftButton);
    QCOMPARE(cart->entries().size(), 2);
    d->boxes.answers << platform::vbYes;
    QTest::mouseClick(button(cart, "Command1"), Qt::LeftButton);
    QVERIFY(cart->entries().isEmpty());
    QVERIFY(!remove->isEnabled());
    QCOMPARE(d->boxes.prompts(), (QStringList(2, "Clear all items in Drawing Queue?")));
    QCOMPARE(d->boxes.titles().first(), QStringLiteral("Reset Drawing Queue"));

    QTest::mouseClick(button(cart, "Command3"), Qt::LeftButton);   // Cancel: the file is untouched
    QCOMPARE(readFile(queue), QByteArray("/a.dwg\r\n/b.dwg\r\n/c.dwg\r\n"));
    QVERIFY(d->main.isEnabled());

    cart = Cart::openFromView(d->host);
    d->boxes.answers << platform::vbYes;
    QTest::mouseClick(button(cart, "Command1"), Qt::LeftButton);
    QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);
    QCOMPARE(readFile(queue), QByteArray());
}

void TestQueue::everyWayOfClosing()
{
    for (const char *how : {"ok", "cancel", "esc", "close box"}) {
        Cart *cart = open({"/a.dwg"});
        QVERIFY(!d->main.isEnabled());
        if (QByteArray(how) == "ok")
            QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);
        else if (QByteArray(how) == "cancel")
            QTest::mouseClick(button(cart, "Command3"), Qt::LeftButton);
        else if (QByteArray(how) == "esc")
            QTest::keyClick(child<platform::ListBox>(cart, "List1"), Qt::Key_Escape);
        else
            cart->close();
        QVERIFY2(!find<Cart>(), how);
        QVERIFY2(d->main.isEnabled(), how);
    }
}

// The preview and the comments box open empty; each has a caption above it
// that says what it shows once an entry is clicked.
void TestQueue::panesAreCaptioned()
{
    Cart *cart = open({"/a.dwg"});
    const struct {
        const char *label, *text;
        QWidget *pane;
    } panes[] = {
        {"Label1", "Preview:", child<DwgThumbnail>(cart, "DwgThumbnail1")},
        {"Label2", "Path and Comments:", child<QPlainTextEdit>(cart, "Text1")},
    };
    for (const auto &p : panes) {
        auto *label = child<QLabel>(cart, p.label);
        QCOMPARE(label->text(), QString::fromUtf8(p.text));
        QVERIFY(label->isVisibleTo(cart));
        const QRect caption = label->geometry(), pane = p.pane->geometry();
        QCOMPARE(label->parentWidget(), p.pane->parentWidget());
        QVERIFY2(caption.bottom() < pane.top() && caption.left() == pane.left(), p.label);
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= caption.width(), p.label);
        QVERIFY2(label->sizeHint().height() <= caption.height() + 1, p.label);
    }
}

void TestQueue::preview()
{
    const QString drawing = d->env.drawing("door.dwg");
    Cart *cart = open({drawing, "/gone/missing.dwg"});
    auto *list = child<platform::ListBox>(cart, "List1");
    auto *comments = child<QPlainTextEdit>(cart, "Text1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QVERIFY(previewed(cart));
    QVERIFY(comments->toPlainText().startsWith(drawing + "\n\n"));
    QVERIFY(comments->toPlainText().size() > drawing.size() + 2);   // the drawing's comments
    QCOMPARE(child<DwgThumbnail>(cart, "DwgThumbnail1")->DwgFileName(), drawing);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QVERIFY(previewed(cart));
    QCOMPARE(comments->toPlainText(), QStringLiteral("/gone/missing.dwg\n\n"));
}

// Without the mouse: Tab into the list previews nothing, as no entry is
// chosen yet; the arrow keys choose and preview.
void TestQueue::previewByKeyboard()
{
    const QString drawing = d->env.drawing("door.dwg");
    Cart *cart = open({"/gone/missing.dwg", drawing});
    QVERIFY(QTest::qWaitForWindowActive(cart));
    auto *list = child<platform::ListBox>(cart, "List1");
    auto *comments = child<QPlainTextEdit>(cart, "Text1");
    for (int press = 0; press < 10 && QApplication::focusWidget() != list; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(comments->toPlainText(), QString());
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(previewed(cart));
    QCOMPARE(comments->toPlainText(), QStringLiteral("/gone/missing.dwg\n\n"));
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(previewed(cart));
    QVERIFY(comments->toPlainText().startsWith(drawing + "\n\n"));
    QCOMPARE(child<DwgThumbnail>(cart, "DwgThumbnail1")->DwgFileName(), drawing);
}

// An entry on a share that has not answered yet: the window answers
// meanwhile, and the entry's preview and comments come once it is read.
void TestQueue::anEntryIsShownOnceItsReadComes()
{
    HeldReads reads;
    d->host.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    const QString door = d->env.drawing("door.dwg");
    Cart *cart = open({door});
    auto *comments = child<QPlainTextEdit>(cart, "Text1");
    reads.hold({door});
    child<platform::ListBox>(cart, "List1")->setCurrentRow(0);
    QVERIFY(reads.waitUntil(anyHeld));
    QVERIFY(windowAnswers());
    QVERIFY(cart->isPreviewing());
    QCOMPARE(comments->toPlainText(), QString());

    reads.release();
    QVERIFY(previewed(cart));
    QVERIFY(comments->toPlainText().startsWith(door + "\n\n"));
    QCOMPARE(child<DwgThumbnail>(cart, "DwgThumbnail1")->DwgFileName(), door);
}

// An entry clicked while the one clicked before it is not read yet: only
// the last is shown, also once the first read comes.
void TestQueue::onlyTheLastEntryClickedIsShown()
{
    HeldReads reads;
    d->host.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    const QString door = d->env.drawing("door.dwg"), gate = d->env.drawing("gate.dwg");
    Cart *cart = open({door, gate});
    auto *list = child<platform::ListBox>(cart, "List1");
    reads.hold({door});
    list->setCurrentRow(0);
    QVERIFY(reads.waitUntil(anyHeld));
    list->setCurrentRow(1);
    QVERIFY(previewed(cart));
    const auto showsGate = [&] {
        QCOMPARE(child<DwgThumbnail>(cart, "DwgThumbnail1")->DwgFileName(), gate);
        QVERIFY(child<QPlainTextEdit>(cart, "Text1")->toPlainText().startsWith(gate + "\n\n"));
    };
    showsGate();

    reads.release();
    QTRY_COMPARE(d->env.jobs().running(), 0);
    QCoreApplication::sendPostedEvents();
    showsGate();
}

// The window is sizable; its controls keep their place in proportion.
void TestQueue::resizeKeepsProportions()
{
    Cart *cart = open({"/a.dwg"});
    QCOMPARE(cart->size(), QSize(422, 558));
    auto *list = child<platform::ListBox>(cart, "List1");
    const QRect before = list->geometry();
    cart->resize(844, 1116);
    QApplication::processEvents();
    QVERIFY(qAbs(list->width() - 2 * before.width()) <= 4);
    QVERIFY(qAbs(child<QGroupBox>(cart, "Frame2")->y() - 2 * 412) <= 4);
}

// The logo box shows the program's logo, whole and inside its box, and no
// word in its place.
void TestQueue::logoIsThePicture()
{
    Cart *cart = open({"/a.dwg"});
    auto *logo = child<QLabel>(cart, "Picture2");
    QVERIFY(logo->text().isEmpty());
    const QPixmap shown = logo->pixmap();
    QCOMPARE(shown.toImage(), images::logo(64).toImage());
    QVERIFY(QRect(QPoint(), logo->size()).contains(QRect(QPoint(), shown.deviceIndependentSize().toSize())));
    QCOMPARE(logo->toolTip(), QStringLiteral("Double Click for About Quorvel"));
}

void TestQueue::copies_data()
{
    QTest::addColumn<QStringList>("queued");     // under the scratch folder
    QTest::addColumn<QStringList>("inTarget");   // files there before: name=content
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("after");      // name=content afterwards
    QTest::addColumn<QStringList>("named");      // texts the closing question holds
    QTest::addColumn<bool>("stored");            // "out" becomes the project folder
    QTest::newRow("no clash") << QStringList{"lib/a.dwg", "lib/b.dwg"} << QStringList{} << QList<int>{} << 0
                              << QStringList{"a.dwg=lib/a.dwg", "b.dwg=lib/b.dwg"} << QStringList{"2 of 2"} << true;
    QTest::newRow("clash, Yes") << QStringList{"lib/a.dwg"} << QStringList{"a.dwg=old"} << QList<int>{platform::vbYes} << 1
                                << QStringList{"a.dwg=lib/a.dwg"} << QStringList{"1 of 1"} << true;
    QTest::newRow("clash, No") << QStringList{"lib/a.dwg", "lib/b.dwg"} << QStringList{"a.dwg=old"} << QList<int>{platform::vbNo} << 1
                               << QStringList{"a.dwg=old", "b.dwg=lib/b.dwg"} << QStringList{"1 of 2", "1 not replaced"} << true;
    QTest::newRow("same name twice") << QStringList{"lib/a.dwg", "other/a.dwg"} << QStringList{} << QList<int>{platform::vbYes} << 1
                                     << QStringList{"a.dwg=other/a.dwg"} << QStringList{"2 of 2"} << true;
    QTest::newRow("drawing gone") << QStringList{"lib/gone.dwg", "lib/a.dwg"} << QStringList{} << QList<int>{} << 0
                                  << QStringList{"a.dwg=lib/a.dwg"} << QStringList{"1 of 2", "lib/gone.dwg: the drawing no longer exists"} << true;
    QTest::newRow("already in the folder") << QStringList{"out/a.dwg"} << QStringList{"a.dwg=out/a.dwg"} << QList<int>{} << 0
                                           << QStringList{"a.dwg=out/a.dwg"} << QStringList{"0 of 1", "Already in the folder"} << false;
    QTest::newRow("differs only in case, Yes") << QStringList{"lib/a.dwg"} << QStringList{"A.dwg=old"} << QList<int>{platform::vbYes}
                                               << 1 << QStringList{"A.dwg=lib/a.dwg"} << QStringList{"1 of 1"} << true;
    QTest::newRow("differs only in case, No") << QStringList{"lib/a.dwg"} << QStringList{"A.dwg=old"} << QList<int>{platform::vbNo}
                                              << 1 << QStringList{"A.dwg=old"} << QStringList{"0 of 1", "1 not replaced"} << false;
    QTest::newRow("several differ only in case") << QStringList{"lib/a.dwg"} << QStringList{"a.DWG=old", "A.dwg=old"}
                                                 << QList<int>{platform::vbYes} << 1 << QStringList{"A.dwg=lib/a.dwg", "a.DWG=old"}
                                                 << QStringList{"1 of 1"} << true;
    QTest::newRow("target cannot be replaced") << QStringList{"lib/a.dwg"} << QStringList{"a.dwg=<folder>"} << QList<int>{platform::vbYes}
                                               << 1 << QStringList{} << QStringList{"0 of 1", "1 could not be copied", "lib/a.dwg: "} << false;
}

// Every queued drawing is copied into the folder, a file there is replaced
// only when the user says so, failures are named, and the queue file is
// left as it was.
void TestQueue::copies()
{
    QFETCH(QStringList, queued);
    QFETCH(QStringList, inTarget);
    QFETCH(QList<int>, answers);
    const QDir scratch(d->env.tempDir());
    for (const char *f : {"lib", "other", "out"})
        scratch.mkpath(f);
    for (const QString &q : {QStringLiteral("lib/a.dwg"), QStringLiteral("lib/b.dwg"), QStringLiteral("other/a.dwg")})
        writeFile(scratch.filePath(q), q.toUtf8());
    for (const QString &t : inTarget) {
        const QString name = t.section('=', 0, 0), content = t.section('=', 1);
        if (content == QLatin1String("<folder>"))
            scratch.mkpath("out/" + name + "/inside");
        else if (content != QLatin1String("out/a.dwg"))
            writeFile(scratch.filePath("out/" + name), content.toUtf8());
        else
            writeFile(scratch.filePath("out/a.dwg"), "out/a.dwg");
    }
    QStringList paths;
    for (const QString &q : queued)
        paths << scratch.filePath(q);
    // The project folder of an earlier copy, kept unless a copy into the
    // new folder succeeds.
    d->env.setUserSetting("Settings", "projectpath", scratch.filePath("lib"));
    Cart *cart = open(paths);
    const QByteArray queueBefore = readFile(queue);
    QTest::mouseClick(button(cart, "Command11"), Qt::LeftButton);
    FolderPicker *picker = find<FolderPicker>(FolderUse::CartCopy);
    QVERIFY(picker && !cart->isEnabled());
    textBox(picker, "Text1")->setText(scratch.filePath("out"));
    d->boxes.answers = answers;
    d->boxes.answers << platform::vbNo;   // keep the list
    QTest::mouseClick(button(picker, "Command11"), Qt::LeftButton);

    QFETCH(int, questions);
    QCOMPARE(d->boxes.boxes.size(), questions + 1);
    for (int i = 0; i < questions; ++i) {
        QCOMPARE(d->boxes.boxes[i].title, QStringLiteral("File Already Exists in Specified Directory"));
        // Names the file replaced, under its own name.
        const QString there = inTarget.isEmpty() ? QStringLiteral("a.dwg") : inTarget.last().section('=', 0, 0);
        QCOMPARE(d->boxes.boxes[i].prompt,
                 "File: " + scratch.filePath("out/" + there) + " Already Exists, Would you Like to Overwrite?");
    }
    const platform::MessageBoxCall closing = d->boxes.boxes.last();
    QCOMPARE(closing.title, QStringLiteral("Clear All Drawing Queue items?"));
    QVERIFY(closing.prompt.endsWith("Copy Completed, Clear Drawing Queue?"));
    QFETCH(QStringList, named);
    for (const QString &n : named)
        QVERIFY2(closing.prompt.contains(n.contains("lib/") ? scratch.filePath(n) : n), qPrintable(closing.prompt));
    QFETCH(QStringList, after);
    for (const QString &a : after)
        QCOMPARE(readFile(scratch.filePath("out/" + a.section('=', 0, 0))), a.section('=', 1).toUtf8());
    // Nothing else in the folder: no copy beside a file whose name differs
    // from its own only in case.
    if (!after.isEmpty()) {
        QStringList names;
        for (const QString &a : after)
            names << a.section('=', 0, 0);
        names.sort();
        QCOMPARE(QDir(scratch.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), names);
    }
    QCOMPARE(readFile(scratch.filePath("lib/a.dwg")), QByteArray("lib/a.dwg"));
    QCOMPARE(shownFolders, QStringList{scratch.filePath("out")});
    QVERIFY(!find<FolderPicker>(FolderUse::CartCopy));
    QVERIFY(cart->isEnabled());
    QCOMPARE(cart->entries(), paths);
    QCOMPARE(readFile(queue), queueBefore);
    QFETCH(bool, stored);
    QCOMPARE(d->env.userSetting("Settings", "projectpath"), stored ? scratch.filePath("out") : scratch.filePath("lib"));
    QCOMPARE(QDir::currentPath(), d->startFolder);
}

// The queue window stays in front of the main window, also when both are
// pinned on top and after a copy has released and renewed its pin; the
// copy's questions open over it, and it has the keyboard again afterwards.
void TestQueue::inFrontOfTheMainWindow()
{
    d->main.show();
    platform::SetAlwaysOnTop(&d->main, true);   // "Always on top"
    QVERIFY(QTest::qWaitForWindowExposed(&d->main));
    const QDir scratch(d->env.tempDir());
    scratch.mkpath("out");
    writeFile(scratch.filePath("a.dwg"), "new");
    writeFile(scratch.filePath("out/a.dwg"), "old");
    Cart *cart = open({scratch.filePath("a.dwg")});
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    // A dialog transient for the main window: the window manager keeps it
    // in front of that window.
    QCOMPARE(cart->windowHandle()->type(), Qt::Dialog);
    QCOMPARE(cart->windowHandle()->transientParent(), d->main.windowHandle());

    QTest::mouseClick(button(cart, "Command11"), Qt::LeftButton);
    FolderPicker *picker = find<FolderPicker>(FolderUse::CartCopy);
    textBox(picker, "Text1")->setText(scratch.filePath("out"));
    d->boxes.answers << platform::vbYes << platform::vbNo;   // replace it; keep the list
    QTest::mouseClick(button(picker, "Command11"), Qt::LeftButton);

    QCOMPARE(d->boxes.titles(), (QStringList{"File Already Exists in Specified Directory", "Clear All Drawing Queue items?"}));
    for (const platform::MessageBoxCall &box : d->boxes.boxes)
        QCOMPARE(box.owner.data(), cart);
    QVERIFY(!find<FolderPicker>(FolderUse::CartCopy));
    QVERIFY(cart->isEnabled() && platform::isAlwaysOnTop(cart));
    QCOMPARE(cart->windowHandle()->transientParent(), d->main.windowHandle());
    QVERIFY(QTest::qWaitForWindowActive(cart));
    QCOMPARE(readFile(scratch.filePath("out/a.dwg")), QByteArray("new"));
}

void TestQueue::nonDrawings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    for (const NonDrawing &n : nonDrawingKinds)
        QTest::newRow(n.kind) << QString::fromLatin1(n.kind) << QString::fromLatin1(n.why);
}

// A queued drawing replaced by a pipe, a link to a device, a folder or an
// empty file is named with its reason in the closing message; nothing of
// it reaches the folder and the other drawings are copied.
void TestQueue::nonDrawings()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QDir scratch(d->env.tempDir());
    for (const char *f : {"lib", "out"})
        scratch.mkpath(f);
    const QString bad = scratch.filePath("lib/bad.dwg"), good = scratch.filePath("lib/a.dwg");
    writeFile(good, "lib/a.dwg");
    writeFile(bad, "bad");
    Cart *cart = open({bad, good});
    QVERIFY(putNonDrawing(bad, kind));
    QTest::mouseClick(button(cart, "Command11"), Qt::LeftButton);
    FolderPicker *picker = find<FolderPicker>(FolderUse::CartCopy);
    textBox(picker, "Text1")->setText(scratch.filePath("out"));
    d->boxes.answers << platform::vbNo;   // keep the list
    QVERIFY2(finishesInChild([&] {
                 QTest::mouseClick(button(picker, "Command11"), Qt::LeftButton);
                 // Only the closing question, naming the drawing and why.
                 const QStringList prompts = d->boxes.prompts();
                 const bool told = prompts.size() == 1 && prompts[0].startsWith(QStringLiteral("1 of 2 drawing(s) copied."))
                     && prompts[0].contains(bad + ": " + why + "\r\n");
                 if (!told)
                     qWarning("%s", qPrintable(prompts.join(QLatin1String(" / "))));
                 return told;
             }),
             "the copy blocked, or did not name the drawing with its reason");
    QCOMPARE(QDir(scratch.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"a.dwg"});
}

// The copy window starts at the project folder, makes new folders pinned
// over itself, and every way out enables the queue window again; clearing
// after the copy empties only the list.
void TestQueue::copyPicker()
{
    const QString project = QDir(d->env.tempDir()).filePath("proj");
    QDir().mkpath(project);
    d->env.setUserSetting("Settings", "projectpath", project);
    Cart *cart = open({"/gone/a.dwg"});
    for (const char *how : {"cancel", "close box"}) {
        QTest::mouseClick(button(cart, "Command11"), Qt::LeftButton);
        FolderPicker *p = find<FolderPicker>(FolderUse::CartCopy);
        QVERIFY(platform::isAlwaysOnTop(p));
        QCOMPARE(textBox(p, "Text1")->text(), project);
        QCOMPARE(p->windowTitle(), QStringLiteral("Specify Copy Location"));
        if (QByteArray(how) == "cancel")
            QTest::mouseClick(button(p, "Command8"), Qt::LeftButton);
        else
            p->close();
        QVERIFY2(!find<FolderPicker>(FolderUse::CartCopy) && cart->isEnabled(), how);
    }
    QTest::mouseClick(button(cart, "Command11"), Qt::LeftButton);
    FolderPicker *p = find<FolderPicker>(FolderUse::CartCopy);
    QVERIFY(child<platform::DirListBox>(p, "Dir1")->setPath(project));
    QTest::mouseClick(button(p, "Command1"), Qt::LeftButton);
    NewFolder *n = find<NewFolder>(FolderUse::CartCopy);
    QVERIFY(n && platform::isAlwaysOnTop(n));
    textBox(n, "Text2")->setText("Batch");
    QTest::mouseClick(button(n, "Command11"), Qt::LeftButton);
    QCOMPARE(textBox(p, "Text1")->text(), project + "/Batch");
    d->boxes.answers << platform::vbYes;   // clear the list
    QTest::mouseClick(button(p, "Command11"), Qt::LeftButton);
    QVERIFY(cart->entries().isEmpty());
    QVERIFY(d->boxes.prompts().last().contains("/gone/a.dwg: the drawing no longer exists"));
    QCOMPARE(readFile(queue), QByteArray("/gone/a.dwg\r\n"));
    QCOMPARE(shownFolders, QStringList{project + "/Batch"});
}

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> child = runChild(args))
        return *child;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestQueue test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_queue.moc"
