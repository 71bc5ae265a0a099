#pragma once
// The hand-over from an insertion routine to the xref and open-and-copy
// dialogs: the caller's window makes way and the dialog opens on the
// drawing, to give the screen back to that window.
#include "cad/cad.h"
#include "dialogs/host.h"

#include <QString>

class QWidget;

namespace dialogs {

// The scale part of a drawing's stored scale property ("Scale=48" -> "48";
// the whole text when it holds no "=").
QString storedScaleText(const QString &property);

// Xref: with `nameCheck`, a drawing whose name is an ordinary block of the
// active drawing is refused with a message and the caller's window shown
// again; a drawing that cannot be read from the CAD program is told.
// Otherwise the caller's window is hidden and Xattach opens with its scale
// preset from `storedScale`. False when refused.
bool handOverXref(const Host &host, const cad::Application &app, const QString &drawing, const QString &storedScale,
                  bool nameCheck, const Caller &caller);

// Open: the caller's window is hidden and cmode opens on the drawing.
bool handOverOpen(const Host &host, const QString &drawing, const Caller &caller);

} // namespace dialogs
