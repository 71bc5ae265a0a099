#pragma once
// Whether the CAD program is busy with a command of its own, so that a text
// sent now would be read as its answers (a program that cannot tell counts
// as free), and the message that says so; and the words for a command it
// refused. Every command sender asks first,
// and an insert asked while another is under way is told the same.
#include "cad/cad.h"
#include "insert/connectacad.h"

namespace insert {

// The CAD program's refusal of a command in words: "AutoCAD did not
// <verb> <path>:" and its reason, as it gave it ("" when it gave none).
QString refusalText(const QString &verb, const QString &path, const QString &reason);

// Whether a command runs in `doc`, through the event loop; never fails.
QFuture<bool> commandRunning(const cad::Document &doc);
void tellBusy(const MessageHooks &hooks = {});

} // namespace insert
