#pragma once
// The hand-over from an insertion routine to the xref and open-and-copy
// dialogs: the caller's window makes way and the dialog opens on the
// drawing, with the caller code of the window to return to.
#include "cad/cad.h"

#include <QString>

class QWidget;

namespace dialogs {

// The scale part of a drawing's stored scale property ("Scale=48" -> "48";
// the whole text when it holds no "=").
QString storedScaleText(const QString &property);

// Xref: with `nameCheck`, a drawing whose name is an ordinary block of the
// active drawing is refused with a message; a drawing that cannot be read
// from the CAD program is told. Otherwise `caller` is hidden and Xattach
// opens with its scale preset from `storedScale`. False when refused.
bool handOverXref(const cad::Application &app, const QString &drawing, const QString &storedScale, int callerCode,
                  bool nameCheck, QWidget *caller);

// Open: `caller` is hidden and cmode opens on the drawing.
bool handOverOpen(const QString &drawing, int callerCode, QWidget *caller);

} // namespace dialogs
