#pragma once
// The test script of a headless stand-in: a JSON file given with --script.
//
// {
//   "start": "normal" | "hang" | "exit",   // hang: never answers; exit: ends at once
//   "drawings": ["Drawing1.dwg"],          // open at start, the last active; [] = none
//   "variables": {"FILEDIA": 0, "DIMSCALE": 48},
//   "blocks": [{"name": "DOOR", "xref": true}],   // added to the active drawing
//   "input": [{"point": [1, 2, 0]}, {"text": "2"}, {"cancel": true}, "typed text"],
//   "fail": [{"member": "Document.GetVariable", "arg": "dimscale",
//             "message": "...", "after": 0, "times": 1, "hang": false, "exit": false,
//             "lateMs": 0, "hold": false}],
//   "idleSeconds": 300                     // ends when no client came for this long
// }
//
// "input" answers the prompts in order, as the user would: the automation's
// point and string prompts and every answer a command still needs. A "fail"
// rule makes the named member fail with its message: only for calls whose
// first argument is "arg" (any letter case) when given, after letting
// "after" matching calls pass, for "times" calls (all when absent); with
// "hang" the call is never answered at all, as from a busy program; with
// "exit" the program ends at that call, as one that is closed or crashes;
// with "lateMs" the call does not fail but is carried out and answered that
// many milliseconds late, as by a program busy with something else, the
// calls after it waiting their turn; with "hold" the call, and every one
// after it, waits until a client sends Host.Release, then is answered as
// usual: a program that answers late, at the moment a test chooses.
#include "commandline.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace cadhost {

struct FailRule {
    QString member;
    QString arg;
    QString message;
    int after = 0;
    int times = -1;
    bool hang = false;
    bool exit = false;
    int lateMs = 0;
    bool hold = false;
    int seen = 0;

    // Counts the call; true when this one is to fail.
    bool matches(const QString &calledMember, const QJsonArray &args);
};

struct Script {
    enum class Start { Normal, Hang, Exit };
    Start start = Start::Normal;
    QStringList drawings{QStringLiteral("Drawing1.dwg")};
    QJsonObject variables;
    QJsonArray blocks;
    QList<Answer> input;
    QList<FailRule> failures;
    int idleSeconds = 300;

    // Reads `file`; an empty name gives the defaults.
    static std::optional<Script> load(const QString &file, QString *error);
};

} // namespace cadhost
