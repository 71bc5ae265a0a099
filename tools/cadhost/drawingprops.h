#pragma once
// The stand-in's drawing properties: DWGPROPS asks for the drawing's
// comments and keywords in the command line (Enter keeps a value, "." empties
// it) and keeps them with the open drawing; QSAVE then writes them into the
// drawing's file with the project's own drawing writer, keeping its preview
// and its other properties. A drawing whose properties were not edited is
// saved without touching its file.
#include "commands.h"

#include <memory>

namespace cadhost {

class Model;

std::unique_ptr<Command> makePropertiesCommand(Model &model, qint64 drawing);
// QSAVE: the message for the command line.
QString saveDrawing(Model &model, qint64 drawing);

} // namespace cadhost
