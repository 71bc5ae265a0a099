#pragma once
// Helpers that build the main window's controls from their design data
// (twips, colours, fonts); shared by the window's layout files only.
#include "platform/design.h"
#include "platform/fonts.h"
#include "platform/services.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace layout {

inline const QColor kGrey = platform::kDesignGrey;
inline const QColor kCream = platform::kDesignCream;
inline const QColor kPanelFace(240, 240, 240);

using platform::make;
using platform::setBack;

// The window's client area in the design.
inline QSize designClient() { return platform::twipsRect(0, 0, 10455, 8550).size(); }

using platform::verdana;

} // namespace layout
