#pragma once
// A fixture for the dialogs: an isolated installation (AppEnv) and two
// plain windows standing for the main window and the search window, linked
// the way the real windows link themselves.
#include "../support/appenv.h"
#include "dialogs/links.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QDir>
#include <QWidget>

struct DialogEnv {
    AppEnv env;
    QWidget main;
    QWidget search;
    QString selected;
    dialogs::MainOptions options;
    int viewCart = 1;
    int helpShown = 0;
    platform::ScriptedDialogs boxes;
    const QString startFolder = QDir::currentPath();

    DialogEnv()
    {
        main.setObjectName(QStringLiteral("Quorvel"));
        search.setObjectName(QStringLiteral("Search"));
        dialogs::MainWindowLink &m = dialogs::mainWindowLink();
        m.window = [this] { return &main; };
        m.loadedWindow = [this] { return &main; };
        m.selectedDrawing = [this] { return selected; };
        m.userIni = [this] { return env.userIni(); };
        m.userName = [this] { return env.user(); };
        m.options = [this] { return options; };
        m.viewCart = [this] { return viewCart; };
        m.showHelp = [this] { ++helpShown; };
        dialogs::SearchWindowLink &s = dialogs::searchWindowLink();
        s.window = [this] { return &search; };
        s.drawing = [] { return QString(); };
    }

    // The dialogs hand back as they unload: before the windows go.
    ~DialogEnv()
    {
        platform::forms::unloadAll();
        dialogs::mainWindowLink() = {};
        dialogs::searchWindowLink() = {};
    }

    // "title|prompt|buttons" of every box shown, in order.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &b : boxes.boxes)
            out << b.title + QLatin1Char('|') + b.prompt + QLatin1Char('|') + QString::number(b.buttons);
        return out;
    }
};
