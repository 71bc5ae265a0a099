// A window's writes to files that other writers share: a write waiting for
// another writer's lock waits until the lock comes or the user gives up,
// however long that takes, while a bar in the window says whom it waits
// for and for how long, with room for itself; a give-up is decided in one
// step with the writer.
#include "../support/steppedclock.h"

#include "filecore/filelock.h"
#include "filecore/filereplace.h"
#include "platform/lockedwrites.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <optional>
#include <semaphore>

using namespace platform;

namespace {

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Adds "new" to the end of the file, under its lock.
FileFault addNew(const QString &file, const LockWait &wait)
{
    return changeFile(
        file,
        [](QByteArray &content, bool) {
            content += "new";
            return FileFault{};
        },
        &TempName::hiddenBeside, wait);
}

// A window of a fixed size, filled by a text box, with the bar below it.
struct Window {
    explicit Window(const WaitClock &clock)
    {
        auto *layout = new QVBoxLayout(&frame);
        layout->addWidget(new QPlainTextEdit(&frame));
        writes = new LockedWrites(&frame, jobs, QStringLiteral("The list"), clock);
        layout->addWidget(writes);
        frame.resize(300, 120);
        frame.show();
    }
    QString says() const { return writes->findChild<QLabel *>()->text(); }

    jobs::Jobs jobs;
    QWidget frame;
    LockedWrites *writes;
};

} // namespace

class TestLockedWrites : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        file = dir.filePath(QStringLiteral("list.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
    }

    // Past the bound a wait once had, the write still waits, and the bar
    // says so; the write is made when the lock comes.
    void aWaitGoesOnUntilTheLockComes()
    {
        SteppedClock clock;
        Window window(clock.clock());
        auto other = std::make_unique<FileLock>(file);   // another writer, on another thread
        QVERIFY(other->isLocked());
        std::optional<FileFault> result;
        window.writes->run<FileFault>([file = file](const LockWait &wait) { return addNew(file, wait); },
                                      [&result](const FileFault &fault) { result = fault; });
        QTRY_VERIFY(window.writes->isVisible());
        QVERIFY2(window.says() == QStringLiteral("The list is in use by another user; your change is made as soon as "
                                                 "they finish, unless you give up. Process %1 on this computer holds "
                                                 "its lock, which it last renewed just now. Your change has waited 0 s "
                                                 "so far.")
                                      .arg(QCoreApplication::applicationPid()),
                 qPrintable(window.says()));
        // Its text wraps in the window, which grew to show all of it.
        QTRY_VERIFY(window.writes->height() >= window.writes->heightForWidth(window.writes->width()));
        QVERIFY(window.frame.rect().contains(window.writes->geometry()));

        clock.pass(std::chrono::milliseconds(LockWait::kDefaultMs) + std::chrono::seconds(115));
        QTRY_VERIFY2(window.says().endsWith(QStringLiteral("Your change has waited 2 min 5 s so far.")),
                     qPrintable(window.says()));
        QVERIFY(window.writes->isBusy() && !result);
        QCOMPARE(contentOf(file), QByteArray("old"));

        other.reset();
        QTRY_VERIFY(result);
        QVERIFY2(result->ok(), qPrintable(result->reason()));
        QCOMPARE(contentOf(file), QByteArray("oldnew"));
        QVERIFY(!window.writes->isVisible() && !window.writes->isBusy());
    }

    void aGiveUpIsDecidedWithTheWriter_data()
    {
        QTest::addColumn<bool>("locked");   // the write has its lock when the user gives up
        QTest::newRow("while it waits: nothing is written") << false;
        QTest::newRow("once it has its lock: it is made whole") << true;
    }
    void aGiveUpIsDecidedWithTheWriter()
    {
        QFETCH(bool, locked);
        SteppedClock clock;
        Window window(clock.clock());
        auto other = std::make_unique<FileLock>(file);
        std::atomic<bool> hasLock = false;
        std::binary_semaphore goOn(0);
        std::optional<FileFault> result;
        window.writes->run<FileFault>(
            [file = file, &hasLock, &goOn](const LockWait &wait) {
                // The lock held around the change, as a writer of two files holds the first.
                const FileLock lock(file, wait);
                if (!lock.isLocked())
                    return lock.fault();
                hasLock = true;
                goOn.acquire();
                return addNew(file, wait);
            },
            [&result](const FileFault &fault) { result = fault; });
        QTRY_VERIFY(window.writes->isVisible());
        if (locked) {
            other.reset();
            QTRY_VERIFY(hasLock);
            const bool refused = !window.writes->giveUp();
            goOn.release();
            QVERIFY(refused);
        } else {
            window.writes->findChild<QPushButton *>()->click();
        }
        QTRY_VERIFY(result);
        QCOMPARE(result->kind, locked ? FileFault::None : FileFault::GivenUp);
        QCOMPARE(contentOf(file), QByteArray(locked ? "oldnew" : "old"));
        QVERIFY(!window.writes->isVisible());
    }

private:
    QTemporaryDir dir;
    QString file;
};

QTEST_MAIN(TestLockedWrites)
#include "test_lockedwrites.moc"
