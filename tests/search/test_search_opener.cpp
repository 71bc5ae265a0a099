// The main window's Search button: which library the search window opens
// with, the main window hidden meanwhile, and what Close and the title bar
// give back.
#include "search/searchcontrols.h"
#include "support/appenv.h"
#include "support/controls.h"

#include "app/quorvel.h"
#include "platform/forms.h"
#include "search/librarybox.h"
#include "search/search.h"

#include <QTest>

class TestSearchOpener : public QObject {
    Q_OBJECT
    std::unique_ptr<AppEnv> env;
    Quorvel *q = nullptr;

    void pick(const QString &library)
    {
        const int i = child<QComboBox>(q, "Combo1")->findText(library);
        QVERIFY(i >= 0);
        child<QComboBox>(q, "Combo1")->setCurrentIndex(i);
        emit child<QComboBox>(q, "Combo1")->activated(i);
    }
    Search *openSearch()
    {
        child<GraphicButton>(q, "Command4")->click();
        auto *s = platform::forms::find<Search>();
        if (s)
            AppEnv::settle();
        return s;
    }

private slots:
    void init()
    {
        env = std::make_unique<AppEnv>();
        env->writeIndex({"Doors", "Test", "Windows"});
        for (const char *name : {"Doors", "Test", "Windows"})
            env->writeList(name, {});
        q = env->startMain();
    }
    void cleanup() { env.reset(); }

    // The library shown is handed over, unless the user name holds it (the
    // personal library, listed under the user name "tester", and "Test").
    void libraryHandedOver_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("opensWith");
        QTest::newRow("a library") << "Doors" << "Doors";
        QTest::newRow("the personal library") << "tester" << "Windows";
        QTest::newRow("a name inside the user name") << "Test" << "Windows";
    }
    void libraryHandedOver()
    {
        pick("Windows");
        Search *s = openSearch();
        QVERIFY(s && !q->isVisible());
        SearchControls(s).closeButton->click();
        QVERIFY(q->isVisible());

        QFETCH(QString, shown);
        pick(shown);
        s = openSearch();
        QVERIFY(s);
        QTEST(SearchControls(s).libraryBox->currentText(), "opensWith");
    }

    // Close gives the main window the mode chosen in the search window and
    // AutoScale; the title bar gives it back as it was.
    void optionsHandedBack_data()
    {
        QTest::addColumn<bool>("close");   // Close, or the title bar
        QTest::addColumn<int>("mode");     // chosen in the search window
        QTest::addColumn<QString>("mainMode");
        QTest::newRow("block, Close") << true << 0 << "Option1";
        QTest::newRow("open/copy, Close") << true << 2 << "Option3";
        QTest::newRow("queue, Close") << true << 3 << "Option4";
        QTest::newRow("block, title bar") << false << 0 << "Option2";
    }
    void optionsHandedBack()
    {
        child<QRadioButton>(q, "Option2")->click();   // As Xref
        child<QCheckBox>(q, "Check1")->setChecked(true);
        Search *s = openSearch();
        QVERIFY(s);
        const SearchControls ui(s);
        QFETCH(int, mode);
        QRadioButton *options[] = {ui.blockOption, ui.xrefOption, ui.openOption, ui.queueOption};
        options[mode]->click();
        if (mode == 0)
            ui.autoScaleBox->setChecked(false);
        QFETCH(bool, close);
        if (close)
            ui.closeButton->click();
        else
            s->close();
        AppEnv::settle();
        QVERIFY(!platform::forms::find<Search>());
        QVERIFY(q->isVisible());
        QFETCH(QString, mainMode);
        QVERIFY(q->findChild<QRadioButton *>(mainMode)->isChecked());
        QCOMPARE(child<QCheckBox>(q, "Check1")->isChecked(), !(close && mode == 0));
    }
};

QTEST_MAIN(TestSearchOpener)
#include "test_search_opener.moc"
