#pragma once
// The external-reference attach command: the dialog's entries checked and
// turned into one of eight command texts, chosen by its three "Prompt:"
// boxes. With the insertion point left to the CAD program the text is a Lisp
// expression, with a typed point it is command-line input (macro form).
// Every text goes through cad/commandtext.h, so a path or an entry can never
// end the command or start another.
#include <QString>

#include <optional>

namespace dialogs {

struct XrefEntries {
    bool attach = true;            // "&Attach", else "&Overlay"
    bool promptPoint = true;       // Insertion "Prompt:"
    bool promptScale = false;      // Scale "Prompt:"
    bool promptRotation = false;   // Rotation "Prompt:"
    QString x, y, z;               // insertion point
    QString scaleX, scaleY, scaleZ;
    QString angle;
    bool autoScale = false;        // AutoScale "ON"
    QString drawingScale;          // the active drawing's DIMSCALE
    QString xrefScale;             // the xref scale factor
};

// An entry that is not a number where one is needed: the field's name and
// the text found there.
struct BadEntry {
    QString field;
    QString text;
    QString message() const;   // for the user
};

// The numbers a shape sends, checked and written with "." as separator:
// the point as numbers (10,20.5,0), the scales and the angle as typed
// ("1.00"), the AutoScale factor as the number it is.
struct XrefValues {
    QString point;                 // "x,y,z"
    QString scaleX, scaleY, scaleZ;
    QString angle;
};

// Checks every entry the shape needs: coordinates and the angle must be
// numbers, scale factors positive numbers; with AutoScale all three scales
// are DIMSCALE over the xref scale factor. Returns the first bad entry.
std::optional<BadEntry> checkEntries(const XrefEntries &in, XrefValues &out);

// The answers to the three scale prompts, each empty answer taking its
// default (X 1, Y the X value, Z the Y value). Each must be a positive number.
std::optional<BadEntry> scaleAnswers(const QString &x, const QString &y, const QString &z, XrefValues &out);

// The three prompts the dialog asks through the CAD program when the point
// is typed but the scale is prompted.
QString scalePromptX();
QString scalePromptY();
QString scalePromptZ();

// True when the shape asks the user for the scale factors before sending
// (typed point, prompted scale).
bool asksScaleFirst(const XrefEntries &in);

// The command text for `path`. Throws cad::Error when the path cannot be
// written safely in the macro form (a double quote, a control character).
QString xrefCommand(const XrefEntries &in, const QString &path, const XrefValues &values);

} // namespace dialogs
