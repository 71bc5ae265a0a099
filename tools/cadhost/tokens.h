#pragma once
// How the command line reads the texts it is sent.
//
// Lisp form: "(command "a" "b" pause ...)" gives one answer per argument,
// whatever the argument holds; `pause` leaves that answer to the user.
// Macro form: plain input, where a blank or a line end ends an answer, as
// Enter does; double quotes keep blanks inside one answer.
#include <QList>
#include <QString>

namespace cadhost {

struct Token {
    QString text;
    bool pause = false;
};

struct LispRead {
    QList<Token> tokens;
    qsizetype consumed = 0; // characters taken, with the Enter after ")"
    QString error;          // empty when the expression was read
};

// Reads the expression at the start of `input`, which begins with "(".
LispRead readLisp(const QString &input);

// Takes one macro-form answer off the front of `input`.
QString takeMacroItem(QString &input);

} // namespace cadhost
