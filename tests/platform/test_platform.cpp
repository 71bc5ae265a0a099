// Text files, list boxes, forms, the busy pointer, the scripted dialogs and
// the keys of a window.
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "filecore/filelock.h"
#include "platform/forms.h"
#include "platform/framegeometry.h"
#include "platform/filelists.h"
#include "platform/fonts.h"
#include "platform/linedelegate.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "platform/onscreen.h"
#include "filecore/paths.h"
#include "platform/services.h"
#include "filecore/textfile.h"
#include "platform/uniformlistview.h"

#include "../support/rows.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;

namespace {
struct Counts { int loads = 0, unloads = 0; QString note; };

class Probe : public Form {
public:
    using Kept = Counts;
    Probe() { label = new QLabel(QStringLiteral("design"), this); }
    void Form_Load() override { ++platform::kept<Probe>().loads; }
    void Form_Unload(int &cancel) override
    {
        ++platform::kept<Probe>().unloads;
        cancel = refuse;
    }
    QLabel *label;
    int refuse = 0;
};

// A form made from a value.
class Made : public Form {
public:
    struct Kept { QString text; };
    explicit Made(QString from) : from(std::move(from)) {}
    void reopen(QString again) { from = std::move(again); }
    QString from;
};
// A class whose windows are told apart by a variant.
class Kinds : public Form {
public:
    enum class Variant { First, Second };
    Kinds(Variant v, int n) : variant(v), number(n) {}
    void reopen(Variant, int n) { number = n; }
    Variant variant;
    int number;
};
// A type with a kept state of its own.
struct Owner {
    struct Kept { int number = 0; };
};

// A list of a million rows that counts the rows a view asks it for.
class CountedRows : public QAbstractListModel {
public:
    int rows = 1000000;
    mutable int asked = 0;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows; }
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        ++asked;
        return QAbstractListModel::index(row, column, parent);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Row %1").arg(index.row())) : QVariant();
    }
    void refill()
    {
        beginResetModel();
        endResetModel();
    }
    void append(int count)
    {
        beginInsertRows({}, rows, rows + count - 1);
        rows += count;
        endInsertRows();
    }
};

// Shows `model` in `view`, 300 by 200 pixels; whether it came on screen.
bool showList(UniformListView &view, QAbstractItemModel &model)
{
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
public:
    EventCounter(QObject *watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // A nested busy scope, and a handler setting the arrow back inside it,
    // leave the pointer busy until the outermost scope ends.
    void busyPointerLastsUntilOutermostScope()
    {
        auto busy = [] { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; };
        {
            platform::BusyCursor outer;
            {
                platform::BusyCursor inner;
            }
            QVERIFY(busy());
            platform::setBusy(true);
            platform::setBusy(false);
            QVERIFY(busy());
        }
        QVERIFY(!busy());
    }

    // A change waits (up to ten seconds) while another process holds the
    // file's lock, and the window that asked cannot answer meanwhile: the
    // pointer is busy for the wait, and only for it.
    void busyPointerWhileWaitingForALock()
    {
        auto busy = [] {
            return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        const QString file = dir.filePath("Quorvel.ini");
        std::promise<void> held;
        bool busyWhileWaiting = false;
        std::thread holder([&] {
            const FileLock lock(file);
            held.set_value();
            // The waiter holds its turn (the lock file's second byte) while
            // it waits; its pointer was set before it took the turn.
            const int fd = ::open(QFile::encodeName(FileLock::lockPath(file)).constData(), O_RDWR | O_CLOEXEC);
            for (int tries = 0; tries < 10000 && !busyWhileWaiting; ++tries) {
                struct flock turn {};
                turn.l_type = F_WRLCK;
                turn.l_whence = SEEK_SET;
                turn.l_start = 1;
                turn.l_len = 1;
                if (::fcntl(fd, F_OFD_GETLK, &turn) == 0 && turn.l_type != F_UNLCK)
                    busyWhileWaiting = busy();
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::close(fd);
        });
        held.get_future().wait();
        QVERIFY(!busy());
        const bool locked = FileLock(file).isLocked();
        holder.join();
        QVERIFY(locked);
        QVERIFY(busyWhileWaiting);
        QVERIFY(!busy());
    }

    void readsLinesWithEitherEnding()
    {
        const QString f = dir.filePath("a.lst");
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("C:\\a.dwg;A\r\n/b.dwg;B\n\r\nlast;x");
        out.close();
        QCOMPARE(readLines(f), QStringList({"C:\\a.dwg;A", "/b.dwg;B", "", "last;x"}));
        bool ok = true;
        QVERIFY(readLines(dir.filePath("none"), &ok).isEmpty());
        QVERIFY(!ok);
    }

    void aLoneCarriageReturnEndsALine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lone CR") << QByteArray("a\rb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("CR ending the file") << QByteArray("a\r") << QStringList{"a"};
        QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("LF then CR") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("CR only") << QByteArray("\r") << QStringList{""};
    }
    void aLoneCarriageReturnEndsALine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString f = dir.filePath("cr.txt");
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        QCOMPARE(readLines(f), lines);
    }

    void writesAtomicallyWithCrLf()
    {
        const QString f = dir.filePath("b.lst");
        QVERIFY(writeLines(f, {"one;1", QStringLiteral("caf\u00e9;2")}));
        QFile in(f);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("one;1\r\ncaf\xc3\xa9;2\r\n"));
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
        // A rewrite that cannot complete leaves the file as it was.
        QVERIFY(!writeLines(dir.filePath("missing/b.lst"), {"x"}));
        QVERIFY(!QFile::exists(dir.filePath("missing")));
    }

    void createIfAbsentNeverEmpties()
    {
        const QString f = dir.filePath("u.crt");
        QVERIFY(createIfAbsent(f));
        QVERIFY(appendLines(f, {"/d/one.dwg"}).ok());
        QVERIFY(createIfAbsent(f));
        QCOMPARE(readLines(f), QStringList({"/d/one.dwg"}));
    }

    void userNameFallsBackAndIsSafe_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "User";
        QTest::newRow("slashes") << "a/b\\c" << "a_b_c";
        QTest::newRow("leading dots") << "..hidden" << "hidden";
        QTest::newRow("only dots") << ".." << "User";
    }
    void userNameFallsBackAndIsSafe()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        setUserName(given);
        QCOMPARE(userName(), expected);
        setUserName(QString());
        QVERIFY(!userName().isEmpty());
    }

    void userFolderIsPrivate()
    {
        const QString p = dir.filePath("private");
        setUserDataPath(p);
        QCOMPARE(userDataPath(), p);
        QCOMPARE(QFile::permissions(p) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFileDevice::Permissions());
    }

    void extentFollowsWidestText()
    {
        ListBox list;
        list.resize(60, 100);
        list.show();
        const int bar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
        const QFontMetrics fm = list.fontMetrics();
        // Widths are measured without pair kerning: within a few pixels of
        // the shaped text, and never short of it by more than rounding.
        const auto measures = [&](const QString &text) {
            const int shaped = fm.horizontalAdvance(text) + bar;
            return list.horizontalExtent() >= shaped - 1 && list.horizontalExtent() <= shaped + 3;
        };
        const QString narrow = "ab", wide = "a much wider text than the box", middle = "medium text";
        QCOMPARE(AddItemWithExtent(&list, narrow), 0);
        QVERIFY(measures(narrow));
        QCOMPARE(AddItemWithExtent(&list, wide), 1);
        QVERIFY(measures(wide));
        const int widest = list.horizontalExtent();
        QCOMPARE(AddItemWithExtent(&list, middle), 2);
        QCOMPARE(list.Tag, QString::number(widest));
        QTRY_VERIFY(list.horizontalScrollBar()->maximum() > 0);
        // Narrow boxes with wide texts settle; resizing never loops.
        for (int w = 40; w < 400; w += 30) {
            list.resize(w, 60 + w / 4);
            QCoreApplication::processEvents();
        }
        list.resize(60, 100);
        QTRY_COMPARE(list.horizontalScrollBar()->maximum(), list.rowWidth() - list.viewport()->width());
        // Emptying the box keeps the widest extent.
        list.clear();
        QCOMPARE(AddItemWithExtent(&list, QString()), 0);
        QCOMPARE(list.horizontalExtent(), widest);
        QCOMPARE(list.Tag, QString::number(widest));
        AddItemWithExtent(&list, "x", 42);
        QCOMPARE(list.item(1)->data(Qt::UserRole).toInt(), 42);
    }

    // A box whose texts all fit scrolls nothing sideways, though its extent
    // (the widest text and a vertical scroll bar) is wider than the box.
    void noSidewaysScrollWhenEveryTextFits()
    {
        ListBox list;
        const QString text = QStringLiteral("DOOR_SINGLE_700");
        const int frame = 2 * list.frameWidth();
        list.resize(list.textWidth(text) + platform::textMargins(&list) + frame + 2, 200);
        list.show();
        AddItemWithExtent(&list, text);
        QVERIFY(list.horizontalExtent() > list.viewport()->width());
        QCoreApplication::processEvents();
        QTRY_VERIFY(!list.horizontalScrollBar()->isVisible());
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
    }

    // Every list box's rows hold a whole line of their type: the dots over
    // capitals and the underscore are not cut, at each size the windows use.
    void rowsHoldAWholeLine_data()
    {
        QTest::addColumn<qreal>("points");
        for (qreal pt : {6.75, 7.2, 8.25, 9.0, 11.0})
            QTest::addRow("%g pt", pt) << pt;
    }
    void rowsHoldAWholeLine()
    {
        QFETCH(qreal, points);
        platform::substituteVerdana();
        const QStringList labels{"TÜR Ä VENTIL", "DOOR_SINGLE_700", "Übergröße_jgpq", "ÅÉÑ_Ç"};
        ListBox list;
        FileListBox files;
        QTemporaryDir dir;
        for (const QString &l : labels)
            QFile(dir.filePath(l + ".dwg")).open(QIODevice::WriteOnly);
        files.setPath(dir.path());
        for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{&list, &files}) {
            view->setFont(platform::verdana(points));
            view->resize(300, 200);
            view->show();
        }
        for (const QString &l : labels)
            AddItemWithExtent(&list, l);
        QCOMPARE(files.count(), labels.size());
        for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{&list, &files}) {
            QVERIFY(QTest::qWaitForWindowExposed(view));
            const QString cut = rows::firstCutRow(view);
            QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(view->metaObject()->className(), cut)));
        }
    }

    // A list of a million rows is laid out, painted and scrolled by the rows
    // it shows: the model is asked for a few pages of rows, not for each.
    void aLongListIsLaidOutByTheRowsShown()
    {
        CountedRows model;
        UniformListView view;
        QVERIFY(showList(view, model));
        const auto lastRow = [&] { return model.index(model.rows - 1, 0); };
        const QList<std::pair<const char *, std::function<void()>>> steps{
            {"refilled", [&] { model.refill(); }},
            {"to its end", [&] { QTest::keyClick(&view, Qt::Key_End); }},
            {"rows added", [&] { model.append(3); }},
            {"resized", [&] { view.resize(320, 400); }},
            {"in a larger type", [&] { view.setFont(QFont(view.font().family(), view.font().pointSize() + 4)); }},
        };
        for (const auto &[what, step] : steps) {
            model.asked = 0;
            step();
            // Laid out (a list lays out when asked where a row is) and painted.
            view.visualRect(lastRow());
            view.viewport()->repaint();
            QVERIFY2(model.asked < 2000, qPrintable(QStringLiteral("%1: %2 rows asked").arg(what).arg(model.asked)));
        }
        // The places are still right: the last row is shown at the bottom,
        // the scroll range ends with it.
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.currentIndex(), lastRow());
        QVERIFY(view.viewport()->rect().contains(view.visualRect(lastRow())));
        QCOMPARE(view.indexAt(view.visualRect(lastRow()).center()), lastRow());
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    }

    // A row added to a long list moves no pixel of the scroll bar, which is
    // not painted again then; at the end of the list the slider leaves the
    // end and is. Either way the window shows what a repaint of it would.
    void theScrollBarIsPaintedAgainOnlyWhenItLooksOtherwise()
    {
        CountedRows model;
        UniformListView view;
        QVERIFY(showList(view, model));
        const auto shown = [&view] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            return view.screen()->grabWindow(view.winId()).toImage();
        };
        for (const bool atTheEnd : {false, true}) {
            if (atTheEnd)
                QTest::keyClick(&view, Qt::Key_End);
            shown();
            EventCounter paints(view.verticalScrollBar(), QEvent::Paint);
            model.append(1);
            view.visualRect(model.index(model.rows - 1, 0));   // laid out, as a list is when asked
            const QImage afterAdd = shown();
            QCOMPARE(paints.count > 0, atTheEnd);
            view.repaint();
            QCOMPARE(shown(), afterAdd);
        }
    }

    void formsLoadOnTouchAndUnloadDestroysControls()
    {
        resetStates();
        QVERIFY(forms::find<Probe>() == nullptr);
        Probe *p = forms::get<Probe>();
        QCOMPARE(kept<Probe>().loads, 1);
        QCOMPARE(forms::get<Probe>(), p);
        p->label->setText("changed");
        kept<Probe>().note = "survives";
        QPointer<QLabel> label = p->label;
        QVERIFY(forms::unload<Probe>());
        QVERIFY(forms::find<Probe>() == nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(label.isNull());
        QCOMPARE(forms::get<Probe>()->label->text(), QStringLiteral("design"));
        QCOMPARE(kept<Probe>().loads, 2);
        QCOMPARE(kept<Probe>().note, QStringLiteral("survives"));
        // Unloading what is not loaded does nothing; a refusal keeps it.
        // closed() follows each unload, by code or by the close box, once.
        QSignalSpy closed(forms::get<Probe>(), &Form::closed);
        forms::get<Probe>()->refuse = 1;
        QVERIFY(!forms::unload<Probe>());
        QVERIFY(forms::find<Probe>() != nullptr);
        QCOMPARE(closed.size(), 0);
        forms::find<Probe>()->refuse = 0;
        forms::find<Probe>()->close();
        QVERIFY(forms::find<Probe>() == nullptr);
        QCOMPARE(closed.size(), 1);
        QVERIFY(forms::unload<Probe>());
        QCOMPARE(kept<Probe>().unloads, 3);
    }

    // A loaded form is made once and takes what it is opened with again;
    // variants of one class are instances of their own; each form's kept
    // state is its own.
    void formsMadeOnceAndKeptApart()
    {
        resetStates();
        Made *m = forms::getOrMake<Made>(QStringLiteral("first"));
        QCOMPARE(m->from, QStringLiteral("first"));
        QCOMPARE(forms::getOrMake<Made>(QStringLiteral("second")), m);
        QCOMPARE(m->from, QStringLiteral("second"));
        QVERIFY(forms::unload<Made>());
        QCOMPARE(forms::getOrMake<Made>(QStringLiteral("third"))->from, QStringLiteral("third"));
        forms::unload<Made>();

        Kinds *first = forms::getOrMake<Kinds>(Kinds::Variant::First, 1);
        Kinds *second = forms::getOrMake<Kinds>(Kinds::Variant::Second, 2);
        QVERIFY(first != second);
        QCOMPARE(forms::find<Kinds>(Kinds::Variant::First), first);
        QCOMPARE(forms::getOrMake<Kinds>(Kinds::Variant::Second, 3), second);
        QCOMPARE(second->number, 3);
        QCOMPARE(first->number, 1);
        QVERIFY(forms::unload<Kinds>(Kinds::Variant::First));
        QVERIFY(!forms::find<Kinds>(Kinds::Variant::First));
        QCOMPARE(forms::find<Kinds>(Kinds::Variant::Second), second);
        forms::unload<Kinds>(Kinds::Variant::Second);

        kept<Owner>().number = 7;
        kept<Made>().text = QStringLiteral("made");
        QCOMPARE(kept<Owner>().number, 7);
        QCOMPARE(kept<Made>().text, QStringLiteral("made"));
    }

    void scriptedDialogsRecordAndAnswer()
    {
        ScriptedDialogs d;
        d.answers << vbYes;
        QCOMPARE(MessageBox("Start it?", vbYesNo | vbQuestion, "Title"), int(vbYes));
        QCOMPARE(MessageBox("Again?", vbYesNo), int(vbNo));   // nothing scripted: No
        QCOMPARE(MessageBox("Note", vbOKOnly), int(vbOK));
        QCOMPARE(d.prompts(), QStringList({"Start it?", "Again?", "Note"}));
        QCOMPARE(d.boxes[0].buttons, vbYesNo | vbQuestion);
        QCOMPARE(d.titles()[0], QStringLiteral("Title"));
        d.files << "/tmp/log.csv";
        QCOMPARE(GetSaveFileName("Log", "/tmp", "*.csv"), QStringLiteral("/tmp/log.csv"));
        QVERIFY(d.fileDialogs[0].save);
        QCOMPARE(InputBox("Name?"), QString());
    }

    // A short text under a long title: the box widens so the title bar shows
    // the whole title (beside its icon and buttons). A short title leaves the
    // box as its text sizes it.
    void messageBoxesFitTheirTitle()
    {
        const QString text = "Copy Path Not Specfied";
        for (const QString title : {"Specify DWG Copy Path", "Note"}) {
            std::unique_ptr<QMessageBox> box(newMessageBox({text, vbOKOnly | vbInformation, title, {}, {}}));
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            QCOMPARE(box->windowTitle(), title);
            QFont bold = box->font();
            bold.setBold(true);
            const QFontMetrics fm(bold);
            QVERIFY2(box->width() >= fm.horizontalAdvance(title) + 6 * fm.height(), qPrintable(title));
            if (title == "Note") {
                QMessageBox plain(QMessageBox::Information, title, text, QMessageBox::Ok);
                plain.show();
                QVERIFY(QTest::qWaitForWindowExposed(&plain));
                QCOMPARE(box->width(), plain.width());
            }
        }
    }

    // Details asked for are shown whole: each name on one line, every line
    // in sight, where the box's own pane would wrap and scroll them; the
    // box widens about its middle, staying over its window.
    void detailsAskedForShowWhole()
    {
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("/srv/cad/doors and frames/Door_%1.dwg: the file does not exist").arg(i);
        std::unique_ptr<QMessageBox> box(newMessageBox({"2 drawings could not be printed", vbOKOnly | vbExclamation, "Output Libraries", {},
                                                        names.join('\n')}));
        box->move(200, 150);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const int closedWidth = box->width();
        const int middle = box->geometry().center().x();
        QAbstractButton *show = nullptr;
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole)
                show = b;
        QVERIFY(show);
        show->click();
        auto *pane = box->findChild<QTextEdit *>();
        QVERIFY(pane);
        QTRY_VERIFY(pane->isVisible());
        QTRY_VERIFY(box->width() > closedWidth);
        QVERIFY2(qAbs(box->geometry().center().x() - middle) <= 1,
                 qPrintable(QStringLiteral("%1 from %2").arg(box->geometry().center().x()).arg(middle)));
        QCOMPARE(pane->toPlainText(), names.join('\n'));
        const QFontMetrics fm(pane->font());
        QVERIFY2(pane->viewport()->width() >= fm.horizontalAdvance(names.last()), qPrintable(QString::number(pane->viewport()->width())));
        QVERIFY(!pane->verticalScrollBar()->isVisible());
        QCOMPARE(pane->verticalScrollBar()->maximum(), 0);
    }

    // Esc and the close box answer only a box that can be cancelled (Cancel,
    // or OK alone); a box asking Yes or No, or Abort, Retry or Ignore, waits
    // for a button, whatever the toolkit would pick for the user.
    void escAndCloseBoxAnswerOnlyWhatCancels_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");   // what Esc and the close box give; 0: nothing, the box stays
        QTest::newRow("OK") << int(vbOKOnly | vbExclamation) << int(QMessageBox::Ok);
        QTest::newRow("OK, Cancel") << int(vbOKCancel) << int(QMessageBox::Cancel);
        QTest::newRow("Yes, No, Cancel") << int(vbYesNoCancel) << int(QMessageBox::Cancel);
        QTest::newRow("Retry, Cancel") << int(vbRetryCancel) << int(QMessageBox::Cancel);
        QTest::newRow("Yes, No") << int(vbYesNo | vbQuestion) << 0;
        QTest::newRow("Yes, No, No the default") << int(vbYesNo | vbDefaultButton2) << 0;
        QTest::newRow("Abort, Retry, Ignore") << int(vbAbortRetryIgnore) << 0;
    }
    void escAndCloseBoxAnswerOnlyWhatCancels()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        for (bool closeBox : {false, true}) {
            std::unique_ptr<QMessageBox> box(newMessageBox({"Save Changes to Library?", buttons, "Library Save Confirmation", {}, {}}));
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            if (closeBox)
                box->windowHandle()->close();
            else
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.get(), Qt::Key_Escape);
            QCOMPARE(box->isVisible(), answer == 0);
            QCOMPARE(box->clickedButton() ? int(box->standardButton(box->clickedButton())) : 0, answer);
        }
    }

    // A box opened from a pinned window would open behind it unless pinned
    // too; centred on the screen it would open far from where the user works.
    void dialogsOpenOverTheirOwner_data()
    {
        QTest::addColumn<bool>("ownerPinned");
        QTest::addColumn<bool>("ownerActive");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("boxPinned");
        QTest::newRow("pinned, active") << true << true << true << true;
        QTest::newRow("pinned, not active") << true << false << true << true;
        QTest::newRow("not pinned, active") << false << true << true << false;
        QTest::newRow("no window to own it") << false << false << false << true;
    }
    void dialogsOpenOverTheirOwner()
    {
        QFETCH(bool, ownerPinned);
        QFETCH(bool, ownerActive);
        QFETCH(bool, owned);
        QFETCH(bool, boxPinned);
        QWidget owner;
        owner.setWindowFlag(Qt::WindowStaysOnTopHint, ownerPinned);
        owner.setGeometry(700, 500, 400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        if (ownerActive) {
            owner.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&owner));
        } else {
            QWidget other; // takes the activation, then goes
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QMessageBox *box = new QMessageBox(QMessageBox::Information, "Title", "Text");
        placeOverOwner(box);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->parentWidget() == &owner, owned);
        QCOMPARE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), boxPinned);
        QVERIFY(box->isWindow());
        if (owned)
            QVERIFY(owner.frameGeometry().contains(box->frameGeometry().center()));
        delete box;
    }

    // With no window active, a box belongs to the pinned window on top:
    // the one pinned last. Owned by one beneath, it would raise that one
    // over the window the user works in.
    void dialogsWithoutActiveWindowGoOverTheTopPinnedWindow()
    {
        QWidget below, above;
        for (QWidget *w : {&below, &above}) {
            w->setGeometry(100, 100, 400, 300);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        SetAlwaysOnTop(&above, true);
        SetAlwaysOnTop(&below, true);
        SetAlwaysOnTop(&above, false);
        SetAlwaysOnTop(&above, true);   // pinned again: on top once more
        {
            QWidget other; // takes the activation, then goes
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QVERIFY(!QApplication::activeWindow());
        // The owner, and whether the box is pinned too.
        auto ownerOfABox = [] {
            QMessageBox box(QMessageBox::Question, "Title", "Text");
            placeOverOwner(&box);
            return std::pair{box.parentWidget(), box.windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
        };
        QCOMPARE(ownerOfABox(), std::pair(static_cast<QWidget *>(&above), true));
        SetAlwaysOnTop(&below, false);
        SetAlwaysOnTop(&below, true);
        QCOMPARE(ownerOfABox(), std::pair(static_cast<QWidget *>(&below), true));
    }

    // The window manager may hand the keyboard to another window as a box
    // closes (the disabled queue window beneath a copy picker): the window
    // the box opened over takes it back, unless it cannot take keys.
    void keyboardGoesBackToTheBoxOwner_data()
    {
        QTest::addColumn<bool>("ownerEnabled");
        QTest::addColumn<bool>("ownerHasKeys");
        QTest::newRow("enabled owner") << true << true;
        QTest::newRow("disabled owner") << false << false;
    }
    void keyboardGoesBackToTheBoxOwner()
    {
        QFETCH(bool, ownerEnabled);
        QFETCH(bool, ownerHasKeys);
        QWidget beneath, owner;
        for (QWidget *w : {&beneath, &owner}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        setMessageBoxHandler([&](const MessageBoxCall &c) {
            c.owner->setEnabled(ownerEnabled);
            beneath.activateWindow();   // the window manager's choice
            return int(vbOK);
        });
        MessageBox("The folder does not exist.", vbOKOnly | vbExclamation, "Folder Not Found");
        setMessageBoxHandler({});
        QCoreApplication::processEvents();
        QTRY_COMPARE(QApplication::activeWindow(), ownerHasKeys ? &owner : &beneath);
    }

    // A window whose work goes on in another program's window that asks the
    // user (the CAD program's prompt) leaves the keyboard there: a box over
    // it asks that program for the keyboard as it closes, and the owner
    // does not take it.
    void keyboardLeftToAnotherProgramAfterABox()
    {
        QWidget beneath, owner;
        for (QWidget *w : {&owner, &beneath}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        beneath.activateWindow();   // standing in for the other program's window
        QVERIFY(QTest::qWaitForWindowActive(&beneath));
        BoxOwner questions(&owner);
        int asked = 0;
        questions.leaveKeyboardTo([&asked] { ++asked; });
        setMessageBoxHandler([](const MessageBoxCall &) { return int(vbOK); });
        MessageBox("The activity log could not be written.", vbOKOnly | vbExclamation, "Activity Log");
        setMessageBoxHandler({});
        QCOMPARE(asked, 1);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &beneath);
    }

    // Pinning tells the window system without taking the window down: a
    // shown window is never hidden and shown again, and a hidden one comes
    // back where it was. (Re-created, an X11 window lost track of its frame
    // and came back higher by its title bar each time, until the title bar
    // was off the screen.)
    void alwaysOnTopKeepsGeometryAndVisibility()
    {
        QWidget w;
        w.setGeometry(100, 120, 300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect shown = w.geometry();
        EventCounter hides(&w, QEvent::Hide);
        SetAlwaysOnTop(&w, true);
        QVERIFY(isAlwaysOnTop(&w));
        QVERIFY(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.isVisible());
        SetAlwaysOnTop(&w, true);   // harmless twice
        SetAlwaysOnTop(&w, false);
        QVERIFY(!isAlwaysOnTop(&w));
        QVERIFY(!w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.isVisible());
        QCOMPARE(hides.count, 0);
        QCOMPARE(w.geometry(), shown);

        // Released while shown, pinned while hidden, as a window handing
        // the screen to a dialog and back is.
        for (int round = 0; round < 2; ++round) {
            SetAlwaysOnTop(&w, false);
            w.hide();
            SetAlwaysOnTop(&w, true);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
            QCOMPARE(w.geometry(), shown);
        }
    }

    // The stored outer rectangle is the frame's, title bar included: the
    // window comes back the size it was, not larger by its frame each time.
    void placedByItsFrame()
    {
        QWidget w;
        const QRect outer(120, 90, 400, 300);
        placeFrame(&w, outer);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(frameRect(&w), outer);
        QVERIFY(w.size() != outer.size()); // the offscreen desktop frames windows too
        placeFrame(&w, QRect(60, 50, 500, 350)); // again, while shown
        QCOMPARE(frameRect(&w), QRect(60, 50, 500, 350));
    }

    // A frame the screens show whole stays, though it spans two of them; one
    // partly beyond their edges moves into the screen that shows most of it.
    // (CTest runs this on a screen of 1000 x 800 with one of 800 x 600 on
    // its right.)
    void keptOnTheScreens_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("across both") << QRect(900, 100, 400, 300) << QRect(900, 100, 400, 300);
        QTest::newRow("off the right one's right") << QRect(1600, 100, 400, 300) << QRect(1400, 100, 400, 300);
        QTest::newRow("below the right one, mostly on the left")
            << QRect(700, 500, 400, 200) << QRect(600, 500, 400, 200);
        QTest::newRow("larger than either") << QRect(1500, 100, 1200, 300) << QRect(1000, 100, 800, 300);
    }
    void keptOnTheScreens()
    {
        if (QGuiApplication::screens().size() < 2)
            QSKIP("needs the two screens CTest gives it");
        QFETCH(QRect, outer);
        QFETCH(QRect, expected);
        QWidget w;
        QCOMPARE(withinScreens(&w, outer, QMargins()), expected);
    }

    // A window whose smallest size is larger than the screen would keep its
    // far controls beyond the edge: it fits the screen and scrolls to them,
    // its controls keeping their places, visibility and keyboard order. A
    // window that fits is left as it is.
    void windowLargerThanTheScreenScrolls_data()
    {
        QTest::addColumn<bool>("laidOut");
        QTest::addColumn<QSize>("size"); // as a share of the screen's free area, in percent
        QTest::newRow("placed by hand, too wide") << false << QSize(150, 50);
        QTest::newRow("laid out, too tall") << true << QSize(50, 150);
        QTest::newRow("placed by hand, fits") << false << QSize(80, 50);
        QTest::newRow("laid out, fits") << true << QSize(50, 80);
    }
    void windowLargerThanTheScreenScrolls()
    {
        QFETCH(bool, laidOut);
        QFETCH(QSize, size);
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize wanted(free.width() * size.width() / 100, free.height() * size.height() / 100);
        Form w;
        auto *first = new QPushButton(QStringLiteral("first"), &w);
        auto *hidden = new QPushButton(QStringLiteral("hidden"), &w);
        hidden->hide();
        auto *far = new QPushButton(QStringLiteral("far"), &w);
        if (laidOut) {
            auto *rows = new QVBoxLayout(&w);
            rows->addWidget(first);
            rows->addWidget(hidden);
            rows->addSpacing(wanted.height());
            rows->addWidget(far);
            w.setFixedSize(w.sizeHint());
            rows->activate();
        } else {
            w.setFixedSize(wanted);
            far->move(wanted.width() - far->width() - 10, 10);
        }
        const QSize design = w.size();
        const QPoint farAt = far->mapTo(&w, QPoint());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();

        const QRect frame = w.frameGeometry();
        QVERIFY2(
            free.contains(frame),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        const bool larger = design.width() > free.width() || design.height() > free.height();
        auto *scroll = w.findChild<QScrollArea *>();
        QCOMPARE(scroll != nullptr, larger);
        QVERIFY(first->isVisible() && !hidden->isVisible() && far->isVisibleTo(&w));
        QCOMPARE(first->nextInFocusChain(), hidden);
        QCOMPARE(hidden->nextInFocusChain(), far);
        if (!larger) {
            QCOMPARE(w.size(), design);
            QCOMPARE(far->parentWidget(), &w);
            return;
        }
        // Where it was among the other controls; the keyboard reaches it,
        // bringing it into view, and goes round past the pane to the first.
        QCOMPARE(far->mapTo(scroll->widget(), QPoint()), farAt);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), far);
        const QRect seen(far->mapTo(scroll->viewport(), QPoint()), far->size());
        QVERIFY(scroll->viewport()->rect().contains(seen));
        QTest::keyClick(far, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // Enter and Esc as a dialog takes them: only without a modifier (the
    // keypad's aside), a hidden default is not pressed, and a command button
    // with the focus takes Enter from the default (a focused check box does
    // not), with or without a default.
    void dialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("pressed");   // "ok", "cancel", "other" or empty
        const int none = Qt::NoModifier;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << "" << "ok";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "" << "ok";
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "" << "cancel";
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "" << "";
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << "" << "";
        QTest::newRow("Alt+Esc") << int(Qt::Key_Escape) << int(Qt::AltModifier) << "" << "";
        QTest::newRow("other key") << int(Qt::Key_A) << none << "" << "";
        QTest::newRow("Ok hidden") << int(Qt::Key_Return) << none << "focus box, Ok hidden" << "";
        QTest::newRow("no cancel button") << int(Qt::Key_Escape) << none << "no cancel" << "";
        QTest::newRow("focused button") << int(Qt::Key_Return) << none << "focus other" << "other";
        QTest::newRow("focused Cancel") << int(Qt::Key_Return) << none << "focus cancel" << "cancel";
        QTest::newRow("focused button, no default") << int(Qt::Key_Return) << none << "focus other, no default" << "other";
        QTest::newRow("focused check box") << int(Qt::Key_Return) << none << "focus box" << "ok";
        QTest::newRow("focused check box, no default") << int(Qt::Key_Return) << none << "focus box, no default" << "";
    }

    void dialogKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, setup);
        QFETCH(QString, pressed);
        QWidget window;
        auto *ok = new QPushButton(QStringLiteral("Ok"), &window);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), &window);
        auto *other = new QPushButton(QStringLiteral("Other"), &window);
        auto *box = new QCheckBox(QStringLiteral("Box"), &window);
        QString clicked;
        for (auto [button, name] : {std::pair{ok, "ok"}, {cancel, "cancel"}, {other, "other"}})
            connect(button, &QPushButton::clicked, this, [&clicked, name = QString::fromLatin1(name)] { clicked += name; });
        new platform::DialogKeys(&window, setup.contains(QLatin1String("no default")) ? nullptr : ok,
                                 setup == QLatin1String("no cancel") ? nullptr : cancel);
        ok->setHidden(setup.contains(QLatin1String("hidden")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (setup.startsWith(QLatin1String("focus"))) {
            QWidget *focused = setup.contains(QLatin1String("box")) ? static_cast<QWidget *>(box)
                : setup.contains(QLatin1String("cancel"))             ? cancel
                                                                      : other;
            focused->setFocus();
        }

        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked, pressed);
    }

    // A bold caption leaves the frame's controls in its type, and a frame
    // within it too, unless that frame has a bold caption of its own, given
    // before or after the outer one's.
    void boldCaptionKeepsTheControlsType_data()
    {
        QTest::addColumn<QString>("inner");   // the inner frame's own caption: none, "before" or "after" the outer's
        QTest::newRow("inner plain") << "none";
        QTest::newRow("inner bold first") << "before";
        QTest::newRow("inner bold after") << "after";
    }

    void boldCaptionKeepsTheControlsType()
    {
        QFETCH(QString, inner);
        QWidget window;
        window.setFont(platform::verdana(8.25));
        auto *outer = new QGroupBox(QStringLiteral("Outer"), &window);
        auto *outerLabel = new QLabel(QStringLiteral("outer's"), outer);
        auto *frame = new QGroupBox(QStringLiteral("Inner"), outer);
        auto *innerLabel = new QLabel(QStringLiteral("inner's"), frame);
        if (inner == QLatin1String("before"))
            platform::boldCaption(frame);
        platform::boldCaption(outer);
        if (inner == QLatin1String("after"))
            platform::boldCaption(frame);
        QVERIFY(outer->font().bold());
        QCOMPARE(frame->font().bold(), inner != QLatin1String("none"));
        for (QWidget *control : {static_cast<QWidget *>(outerLabel), static_cast<QWidget *>(innerLabel)}) {
            QVERIFY(!control->font().bold());
            QCOMPARE(control->font().pointSizeF(), window.font().pointSizeF());
            QCOMPARE(control->font().family(), window.font().family());
        }
    }

    void twipsConvert()
    {
        QCOMPARE(twips(6500), 433);
        QCOMPARE(twipsRect(1000, 1000, 6500, 6500), QRect(66, 66, 433, 433));
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
