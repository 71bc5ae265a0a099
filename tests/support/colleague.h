#pragma once
// A colleague on the same master folder, in a second process: the test
// program run again as "<program> --colleague MASTER OP NAME [NEW]" opens
// the real library editor there and, when the parent says so, renames
// ("rename FROM TO") or deletes ("delete NAME") a library in it; or, as
// another program might, only takes a library out of the index ("unindex
// NAME") or adds one to it ("add NAME"). Parent and child keep in step as
// childprocess.h says: the child says "ready", waits, acts, says "done".
//
// A test program with this child mode ends with
// QUORVEL_TEST_MAIN_WITH_COLLEAGUE(TestClass) in place of QTEST_MAIN.
#include "childprocess.h"
#include "controls.h"

#include "libedit/editorlinks.h"
#include "libedit/librarybox.h"
#include "libedit/newlib.h"
#include "library/index.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

// Chooses `name` in the editor's library box `box` as a user does.
inline bool chooseInEditor(Newlib *editor, const char *box, const QString &name)
{
    auto *b = child<libedit::LibraryBox>(editor, box);
    const int i = b->findText(name);
    b->showPopup();
    b->hidePopup();
    b->setCurrentIndex(i);
    emit b->activated(i);
    return i >= 0;
}

// The child mode; its exit status says whether it did what it was told
// with no message but the delete's question.
inline int colleague(const QStringList &args)
{
    const QString master = args.value(2), op = args.value(3), name = args.value(4);
    platform::ScriptedDialogs dialogs;
    dialogs.answers = {platform::vbYes};
    jobs::Jobs jobs;
    libedit::EditorLinks links{jobs};
    links.master = library::MasterFolder(master);
    Newlib *editor = platform::forms::getOrMake<Newlib>(links);
    say("ready");
    if (!hear())
        return 1;
    bool done = true;
    if (op == "rename") {
        done = chooseInEditor(editor, "Combo1", name);
        child<QLineEdit>(editor, "Text2")->setText(args.value(5));
        child<QAbstractButton>(editor, "Command4")->click();
    } else if (op == "delete") {
        done = chooseInEditor(editor, "Combo3", name);
        child<QAbstractButton>(editor, "Command6")->click();
    } else {
        done = library::changeIndex(library::MasterFolder(master), [&](QStringList &names, QString *) {
                   if (op == "add")
                       names.append(name);
                   else
                       names.removeAll(name);
                   return true;
               }).has_value();
    }
    // The editor's rename or delete is made off its window's thread.
    done = QTest::qWaitFor([editor] { return !editor->isWriting(); }, 60000) && done;
    say("done");
    const QStringList expected = op == "delete" ? QStringList{"Library Delete Confirmation"} : QStringList{};
    const bool told = dialogs.titles() == expected;
    if (!done || !told)
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.prompts().join(" | ")));
    return done && told ? 0 : 1;
}

#define QUORVEL_TEST_MAIN_WITH_COLLEAGUE(TestClass)                                                                    \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        if (app.arguments().value(1) == QLatin1String("--colleague"))                                                  \
            return colleague(app.arguments());                                                                         \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
