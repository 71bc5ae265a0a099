// The master folder on a file system that keeps no locks (a share mounted
// without them): changes there go on without a lock, and the user is told
// so once. The test process's main thread is made such a file system's
// client: from the start every lock it asks for is refused with ENOLCK, as
// the kernel refuses it there; the whole program is affected, so these
// cases have a test program of their own.
#include "../support/appenv.h"
#include "../support/controls.h"
#include "../support/lockfilter.h"

#include "app/options.h"
#include "app/quorvel.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform;

namespace {
void optionsOk(Quorvel *q, bool queueOnly)
{
    child<GraphicButton>(q, "Command9")->click();
    Options *o = forms::find<Options>();
    QVERIFY(o);
    child<QCheckBox>(o, "Check6")->setChecked(queueOnly);
    child<QAbstractButton>(o, "Command11")->click();
    QTRY_VERIFY(!forms::find<Options>());   // once its write is made
}
} // namespace

class TestNoLocks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!answerLocksWith(ENOLCK))
            QSKIP("This system does not let a test refuse its own file locks.");
        struct flock range {};
        range.l_type = F_WRLCK;
        QCOMPARE(::fcntl(0, F_OFD_SETLK, &range), -1);
        QCOMPARE(errno, ENOLCK);
    }

    // Start-up writes the user's own files, in the private folder: nothing
    // is said of those. Two changes of the master folder's shared settings
    // both go through; the first tells the user, the second does not. The
    // user is told once the change is made and its lock let go, never while
    // the write waits on the box.
    void toldOnceThatTheMasterFolderKeepsNoLocks()
    {
        AppEnv env;
        ScriptedDialogs dialogs;
        const QString master = env.tempDir() + "/master";
        QVERIFY(QDir().mkpath(master));
        env.setMaster(master);
        Quorvel *q = env.startMain();
        QVERIFY(dialogs.boxes.isEmpty());
        QStringList whenTold;   // the stored switch, and whether the lock was held, as each box showed
        MessageBoxHandler scripted;
        scripted = setMessageBoxHandler([&](const MessageBoxCall &call) {
            whenTold << GetPrivateProfileString("ShopCart", "CartOnly", "", env.sharedIni())
                     << (QFile::exists(master + "/.quorvel.ini.held") ? "held" : "free");
            return scripted(call);
        });

        optionsOk(q, true);
        setMessageBoxHandler(scripted);
        QCOMPARE(whenTold, QStringList({"1", "free"}));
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
