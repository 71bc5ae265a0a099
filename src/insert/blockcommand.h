#pragma once
// The texts of a block insertion: the name compared with the drawing's
// external references, the scale, and the insert command in its two forms.
// Every text read from a file or typed goes through the escaping helpers of
// cad/commandtext.h, so no path can end the command or start another.
#include "cad/cad.h"

#include <QString>

#include <optional>

namespace insert {

// The block name a drawing file gets: its file name (after the last "/" or
// "\"), upper-cased, with the first two ".DWG" taken out ("A.DWG.DWG" -> "A").
QString blockName(const QString &path);

// A scale as typed or stored: a number with "." or the desktop's decimal
// separator, without thousands separators. Empty when it is not a number or
// not finite.
std::optional<double> parseNumber(const QString &text);

// A number as the user typed it, for the command line: the text without
// its surrounding blanks when it reads as a number ("1.00" stays "1.00"),
// in the desktop's format written with "." and the plain signs ("1,5" typed
// where one and a half is written 1,5 goes out as "1.5"). Empty when it is
// not a number.
std::optional<QString> numberAsTyped(const QString &text);

// What is wrong with a typed scale, told so the user can mend it; empty for
// a scale typedScale() takes.
QString typedScaleProblem(const QString &text);

// The typed scale of a block insertion: 0 means full size (1); a text that
// is not a positive number gives nothing.
std::optional<double> typedScale(const QString &text);

// The drawing's own scale from its first stored property ("Scale=48" -> 48,
// the part after the last "="); none stored counts as 1. Not a positive
// number gives nothing.
std::optional<double> drawingScale(const QString &propertyText);

// The AutoScale factor: DIMSCALE (0 counts as 1) over the drawing scale.
std::optional<double> autoScaleFactor(double dimscale, double drawingScale);

// One block, the user picks the insertion point in the CAD program:
// (command "_.-insert" "PATH""X""s""Y""s""Z""s") and a carriage return.
QString lispInsertCommand(const QString &path, double scale);

// Exploded at a picked point: _.-insert, "*PATH", the point, the scale, each
// ended by a carriage return. Throws cad::Error when the path cannot be sent
// in this form (a double quote or a control character).
QString explodedInsertCommand(const QString &path, const cad::Point &at, double scale);

// The path as the exploded command names it: "*" in front, once; the rest
// of the path is kept whole.
QString explodeMarker(const QString &path);

} // namespace insert
