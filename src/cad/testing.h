#pragma once
// Test-only members of the stand-in CAD program (tools/cadhost). They are no
// part of the automation interface; the windows never use them.
#include "cad/cad.h"

#include <QJsonObject>

namespace cad::testing {

// The stand-in's command-line state: {"command": name of the active command
// or "", "prompt": the prompt it waits at or "", "documents": [names],
// "active": name of the active drawing or ""}.
QJsonObject hostState(const Application &app);

// Input as if the user typed it in the stand-in's command line and pressed
// Enter: answers the prompt that waits (a point as "x,y,z").
void typeInput(const Application &app, const QString &text);
// As if the user pressed Esc there.
void cancelInput(const Application &app);

// Answers the call the stand-in's script holds ("hold"), and those queued
// behind it.
void releaseHeld(const Application &app);

// Ends the stand-in.
void quitHost(const Application &app);

} // namespace cad::testing
