#pragma once
// Test-only members of the stand-in CAD program (tools/cadhost). They are no
// part of the automation interface; the windows never use them. Each waits
// for the stand-in's answer in place.
#include "cad/cad.h"
#include "cad/connection.h"
#include "support/cad_answer.h"

#include <QJsonObject>

namespace cad::testing {

inline QJsonValue hostCall(const Application &app, const QString &member, const QJsonArray &args = {})
{
    return cadtest::answer(app.connection()->request(member, args));
}

// The stand-in's command-line state: {"command": name of the active command
// or "", "prompt": the prompt it waits at or "", "documents": [names],
// "active": name of the active drawing or ""}.
inline QJsonObject hostState(const Application &app)
{
    return hostCall(app, QStringLiteral("Host.State")).toObject();
}

// Input as if the user typed it in the stand-in's command line and pressed
// Enter: answers the prompt that waits (a point as "x,y,z").
inline void typeInput(const Application &app, const QString &text)
{
    hostCall(app, QStringLiteral("Host.Type"), {text});
}

// As if the user pressed Esc there.
inline void cancelInput(const Application &app)
{
    hostCall(app, QStringLiteral("Host.Cancel"));
}

// Answers the call the stand-in's script holds ("hold"), and those queued
// behind it.
inline void releaseHeld(const Application &app)
{
    hostCall(app, QStringLiteral("Host.Release"));
}

// Ends the stand-in.
inline void quitHost(const Application &app)
{
    try {
        hostCall(app, QStringLiteral("Host.Quit"));
    } catch (const Error &) {
        // gone before it answered: that is what was asked
    }
}

} // namespace cad::testing
