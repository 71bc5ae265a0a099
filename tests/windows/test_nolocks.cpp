// The master folder on a file system that keeps no locks (a share mounted
// without them): changes there go on without a lock, and the user is told
// so once. The test process's main thread is made such a file system's
// client: from the start every lock it asks for is refused with ENOLCK, as
// the kernel refuses it there; the whole program is affected, so these
// cases have a test program of their own.
#include "../support/appenv.h"
#include "../support/controls.h"

#include "app/options.h"
#include "app/quorvel.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QTest>

#include <cerrno>
#include <cstddef>

#include "../support/syscallfilter.h"

#include <fcntl.h>

using namespace platform;

namespace {
// Every file lock this thread (and whatever it starts) asks for fails with
// ENOLCK. False where the system does not let a process filter its calls.
bool refuseLocks()
{
    return filterSystemCalls({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fcntl, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLK, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLKW, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_SETLK, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_SETLKW, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

void optionsOk(Quorvel *q, bool queueOnly)
{
    child<GraphicButton>(q, "Command9")->click();
    Options *o = forms::find<Options>();
    QVERIFY(o);
    child<QCheckBox>(o, "Check6")->setChecked(queueOnly);
    child<QAbstractButton>(o, "Command11")->click();
    QVERIFY(!forms::find<Options>());
}
} // namespace

class TestNoLocks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!refuseLocks())
            QSKIP("This system does not let a test refuse its own file locks.");
        struct flock range {};
        range.l_type = F_WRLCK;
        QCOMPARE(::fcntl(0, F_OFD_SETLK, &range), -1);
        QCOMPARE(errno, ENOLCK);
    }

    // Start-up writes the user's own files, in the private folder: nothing
    // is said of those. Two changes of the master folder's shared settings
    // both go through; the first tells the user, the second does not.
    void toldOnceThatTheMasterFolderKeepsNoLocks()
    {
        AppEnv env;
        ScriptedDialogs dialogs;
        const QString master = env.tempDir() + "/master";
        QVERIFY(QDir().mkpath(master));
        env.setMaster(master);
        Quorvel *q = env.startMain();
        QVERIFY(dialogs.boxes.isEmpty());

        optionsOk(q, true);
        QCOMPARE(dialogs.boxes.size(), 1);
        const MessageBoxCall &told = dialogs.boxes.first();
        QVERIFY2(told.prompt.contains(master) && told.prompt.contains("keeps no locks"), qPrintable(told.prompt));
        QCOMPARE(told.buttons, vbOKOnly | vbExclamation);
        QCOMPARE(told.title, QString());
        QCOMPARE(GetPrivateProfileString("ShopCart", "CartOnly", "", env.sharedIni()), QStringLiteral("1"));

        optionsOk(q, false);
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(GetPrivateProfileString("ShopCart", "CartOnly", "", env.sharedIni()), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestNoLocks)
#include "test_nolocks.moc"
