#pragma once
// Building command texts for the CAD program's command line so that nothing
// read from a file or typed by the user can end a command or start another.
//
// Lisp form:  "(command " + lispString(a) + lispString(b) + ... + ")\r"
// Macro form: "_.-insert\r" + macroItem(path) + "\r" + ...
#include <QString>

namespace cad {

// A Lisp string literal: `text` inside double quotes, with \ and " escaped,
// and line ends and other control characters written as escapes (\r, \n,
// \t, \ooo), so the text holds no character that the command line acts on.
QString lispString(const QString &text);

// The bare Lisp symbol that leaves an answer to the user.
inline QString lispPause() { return QStringLiteral("pause"); }

// One item (path or answer) of the macro form, where a blank or a carriage
// return ends the item. A text holding a blank is wrapped in double quotes;
// one holding a double quote, a carriage return, a line feed or any other
// control character cannot be sent safely and throws cad::Error.
QString macroItem(const QString &text);
inline QString macroPath(const QString &path) { return macroItem(path); }

// A number as the command line reads it: '.' as the decimal separator
// whatever the locale, the shortest form with at most 15 significant digits
// (0.5, 48, 12.5). A value that is not finite throws cad::Error.
QString number(double value);

// "x,y,z" with number() for each coordinate.
QString pointText(double x, double y, double z);

} // namespace cad
