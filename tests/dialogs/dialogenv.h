#pragma once
// A fixture for the dialogs: an isolated installation (AppEnv), two plain
// windows standing for the main window and the search window, and the
// dialogs' host filled the way the main window fills it.
#include "../support/appenv.h"
#include "dialogs/host.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QDir>
#include <QWidget>

struct DialogEnv {
    AppEnv env;
    QWidget main;
    QWidget search;
    dialogs::MainOptions options;
    int helpShown = 0;
    platform::ScriptedDialogs boxes;
    const QString startFolder = QDir::currentPath();
    dialogs::Host host;

    DialogEnv()
    {
        main.setObjectName(QStringLiteral("Quorvel"));
        search.setObjectName(QStringLiteral("Search"));
        host.mainWindow = [this] { return &main; };
        host.loadedMainWindow = [this] { return &main; };
        host.userIni = env.userIni();
        host.userName = env.user();
        host.options = [this] { return options; };
        host.showHelp = [this] { ++helpShown; };
        host.jobs = &env.jobs();
    }

    // The dialogs hand back as they unload: before the windows go.
    ~DialogEnv() { platform::forms::unloadAll(); }

    // The window that opens a dialog with caller code `code`.
    dialogs::Caller caller(int code) { return {code == dialogs::SearchCaller ? &search : &main, code}; }

    // "title|prompt|buttons" of every box shown, in order.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &b : boxes.boxes)
            out << b.title + QLatin1Char('|') + b.prompt + QLatin1Char('|') + QString::number(b.buttons);
        return out;
    }
};
