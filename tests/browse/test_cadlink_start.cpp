// A start loads no Qt Network: the CAD program's transport is loaded off
// the window's thread once start-up's warm-up is over, before an insert
// needs it, and works. A process of its own: the warm-up of any main window
// shown before would have loaded it.
#include "../support/appenv.h"
#include "../support/cad_host.h"
#include "app/quorvel.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include <QTest>

#include <cstring>
#include <link.h>
#include <optional>

namespace {

// Whether a library whose file name holds `name` is loaded in this process.
bool isLoaded(const char *name)
{
    return dl_iterate_phdr([](dl_phdr_info *info, size_t, void *wanted) {
        return std::strstr(info->dlpi_name, static_cast<const char *>(wanted)) ? 1 : 0;
    }, const_cast<char *>(name)) != 0;
}

} // namespace

class TestCadLinkStart : public QObject {
    Q_OBJECT

private slots:
    void theCadLinkIsLoadedAfterTheStart()
    {
        AppEnv env;
        const platform::ScriptedDialogs dialogs;
        env.writeIndex({QStringLiteral("Doors")});
        env.writeList(QStringLiteral("Doors"), {env.drawing(QStringLiteral("a.dwg")) + QStringLiteral(";A"),
                                                env.drawing(QStringLiteral("b.dwg")) + QStringLiteral(";B")});
        env.setUserSetting("LibLoad", "LastLoad", "Doors");
        env.setUserSetting("LibLoad", "del", "0");
        Quorvel *q = env.mainWindow();
        std::optional<bool> atPreviews, atWarmedUp;
        connect(q->browser(), &browse::LibraryBrowser::pagePreviewsShown, this,
                [&] { atPreviews = atPreviews.value_or(false) || isLoaded("libQt6Network"); });
        connect(q->browser(), &browse::LibraryBrowser::warmedUp, this, [&] { atWarmedUp = isLoaded("libQt6Network"); });
        QTRY_VERIFY_WITH_TIMEOUT(atWarmedUp.has_value(), 60000);
        QCOMPARE(atPreviews, std::optional<bool>(false));
        QCOMPARE(atWarmedUp, std::optional<bool>(false));
        QTRY_VERIFY(isLoaded("libQt6Network"));

        cadtest::CadHost host;
        QVERIFY(host.start({"--cad-version", "16.0s (LMS Tech)"}));
        const cad::Application app = cadtest::answer(cad::runningInstanceAsync(QStringLiteral("AutoCAD.Application")));
        QCOMPARE(cadtest::answer(app.VersionAsync()), QStringLiteral("16.0s (LMS Tech)"));
        platform::forms::unloadAll();
    }
};

QTEST_MAIN(TestCadLinkStart)
#include "test_cadlink_start.moc"
