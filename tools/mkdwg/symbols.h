#pragma once
// The demo library's drawings: simple mechanical and architectural symbols
// drawn in the colours of a CAD screen, with their properties.
#include "dwg/dwg.h"

#include <QImage>
#include <QList>

namespace mkdwg {

struct DemoDrawing {
    QString fileName;   // without folder
    QString label;
    QImage preview;
    dwg::Properties properties;
};

QList<DemoDrawing> demoDrawings();

} // namespace mkdwg
