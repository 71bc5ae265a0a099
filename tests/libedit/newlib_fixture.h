#pragma once
// A library editor on a fresh installation: the index, list files and
// drawings a case needs, the editor loaded, and small drivers that act as
// the user does (type a name, choose in a box, pick files, select a line).
#include "../support/appenv.h"
#include "../support/controls.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/editorlinks.h"
#include "libedit/librarybox.h"
#include "libedit/newlib.h"
#include "libedit/pathlist.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "platform/openover.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

// The editor's controls, found by their designer names (support/controls.h
// has the plain kinds).
inline libedit::LibraryBox *libraryBox(const QObject *w, const char *name)
{
    return child<libedit::LibraryBox>(w, name);
}
inline libedit::ListLinesView *linesView(const QObject *w, const char *name)
{
    return child<libedit::ListLinesView>(w, name);
}
inline platform::FileListBox *fileListBox(const QObject *w, const char *name)
{
    return child<platform::FileListBox>(w, name);
}
inline QToolButton *toolButton(const QObject *w, const char *name) { return child<QToolButton>(w, name); }
inline QPlainTextEdit *textArea(const QObject *w, const char *name) { return child<QPlainTextEdit>(w, name); }
inline DwgThumbnail *thumbnailBox(const QObject *w, const char *name) { return child<DwgThumbnail>(w, name); }
// The chooser of the drive list "Drive1" and the folder list "Dir1" has no
// designer name of its own.
inline platform::FolderChooser *folderChooser(const QObject *w)
{
    auto *chooser = w->findChild<platform::FolderChooser *>();
    if (!chooser)
        qFatal("%s has no folder chooser", qPrintable(w->objectName()));
    return chooser;
}

struct EditorFixture {
    std::unique_ptr<AppEnv> env = std::make_unique<AppEnv>();
    platform::ScriptedDialogs dialogs;
    QString drawings;   // folder of the drawings a case adds
    int mainWindowShown = 0;
    libedit::EditorLinks links{env->jobs()};   // what the editor is opened with

    EditorFixture()
    {
        drawings = QDir(env->tempDir()).filePath("dw");
        QDir().mkpath(drawings);
        links.master = library::MasterFolder(env->appDir());
        links.userSettings = platform::UserSettings(env->userIni());
        env->setUserSetting("LibLoad", "del", "0");
    }

    // A drawing of `bytes` bytes (not a readable one: sizes and lists only).
    QString file(const QString &name, int bytes = 100)
    {
        const QString path = QDir(drawings).filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(bytes, 'x'));
        return path;
    }
    // A readable drawing with a preview, in the same folder.
    QString drawing(const QString &name)
    {
        const QString path = QDir(drawings).filePath(name);
        QFile::copy(env->drawing(name), path);
        return path;
    }
    QString line(const QString &name, const QString &label) { return QDir(drawings).filePath(name) + ";" + label; }

    // Opened as the main window opens it, which is unloaded meanwhile and
    // loaded again as the editor closes.
    Newlib *open()
    {
        Newlib *w = platform::forms::getOrMake<Newlib>(links);
        platform::openOver(nullptr, w, {}, [this] { ++mainWindowShown; });
        return w;
    }
    Newlib *editor() { return platform::forms::find<Newlib>(); }

    static void choose(libedit::LibraryBox *box, const QString &name)
    {
        const int i = box->findText(name);
        QVERIFY2(i >= 0, qPrintable(name));
        box->showPopup();
        box->hidePopup();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    void pick(const QStringList &names)
    {
        Newlib *w = editor();
        folderChooser(w)->setFolder(drawings);
        platform::FileListBox *files = fileListBox(w, "File1");
        files->clearSelection();
        for (const QString &n : names) {
            const auto items = files->findItems(n, Qt::MatchExactly);
            QVERIFY2(items.size() == 1, qPrintable(n));
            files->setCurrentItem(items.first(), QItemSelectionModel::Select);
        }
    }
    void add(const QStringList &names)
    {
        pick(names);
        QToolButton *addButton = toolButton(editor(), "Command1");
        addButton->setEnabled(true);   // a pick turns it on; none picked is a case too
        addButton->click();
        waitForWrites();
    }
    // A change of the list is made off the window's thread: until it is
    // made and shown, or said.
    void waitForWrites()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!editor() || !editor()->isWriting(), 30000);
        waitForPreview();
    }
    // A drawing picked is read off the window's thread: until it is shown.
    void waitForPreview()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!editor() || !editor()->isPreviewing(), 30000);
    }
    // One step of a user's, as the cases spell it: "type NAME", "add FILE...",
    // "save", "done", "close" (the close box), "reset", "open NAME" (chosen
    // in the box of existing libraries). False for a step it does not know.
    bool act(Newlib *w, const QStringList &step)
    {
        const QString &verb = step.value(0);
        if (verb == "type")
            textBox(w, "Text1")->setText(step.value(1));
        else if (verb == "add")
            add(step.mid(1));
        else if (verb == "save" || verb == "done" || verb == "reset")
            toolButton(w, verb == "save" ? "Command9" : verb == "done" ? "Command11" : "Command8")->click();
        else if (verb == "close")
            w->close();
        else if (verb == "open")
            choose(libraryBox(w, "Combo2"), step.value(1));
        else
            return false;
        // Save and Done write the index off the window's thread.
        waitForWrites();
        return true;
    }

    QStringList shown() const
    {
        QStringList out;
        auto *list = linesView(platform::forms::find<Newlib>(), "List1");
        for (int i = 0; i < list->count(); ++i)
            out << list->path(i);
        return out;
    }
    QStringList listFiles() const
    {
        QStringList out = QDir(env->masterDir()).entryList({"*.lst"}, QDir::Files, QDir::Name);
        out.removeAll("Demo Details.lst");
        return out;
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};
