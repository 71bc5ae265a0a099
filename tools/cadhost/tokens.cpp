/*
 * Splits command-line input into answers: readLisp reads a "(command ...)" expression into one
 * token per argument, and takeMacroItem peels plain input one answer at a time. The helpers share
 * a cursor passed by reference, which each one leaves just past what it took. That lets readLisp
 * chain skipSpace, readSymbol and readArgument over one text and report in consumed how far it
 * got. Errors come back as text in LispRead.
 */
#include "tokens.h"

namespace cadhost {
namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool endsSymbol(QChar c)
{
    return isSpace(c) || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('"');
}

bool isOctal(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); }

// The character of the escape whose letter is at `pos`, which is left on
// the escape's last character.
QChar readEscape(const QString &in, qsizetype &pos)
{
    const QChar c = in.at(pos);
    switch (c.unicode()) {
    case 'n': return QLatin1Char('\n');
    case 'r': return QLatin1Char('\r');
    case 't': return QLatin1Char('\t');
    case 'e': return QChar(27);
    default: break;
    }
    if (!isOctal(c))
        return c; // \\, \" and anything else: the character itself
    int code = 0;
    for (int i = 0; i < 3 && pos < in.size() && isOctal(in.at(pos)); ++i, ++pos)
        code = code * 8 + in.at(pos).digitValue();
    // Octal escapes take up to three digits: in "\101x" the loop reads 1, 0 and 1 (code 65) and
    // stops on the x, so this step puts pos back on the last digit for the caller's ++pos.
    --pos;
    return QChar(code);
}

// Reads a string literal whose opening quote is at `pos`; AutoLISP escapes.
bool readString(const QString &in, qsizetype &pos, QString *out)
{
    for (++pos; pos < in.size(); ++pos) {
        QChar c = in.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c == QLatin1Char('\\') && pos + 1 < in.size())
            c = readEscape(in, ++pos);
        *out += c;
    }
    return false;
}

QString readSymbol(const QString &in, qsizetype &pos)
{
    const qsizetype start = pos;
    while (pos < in.size() && !endsSymbol(in.at(pos)))
        ++pos;
    return in.mid(start, pos - start);
}

void skipSpace(const QString &in, qsizetype &pos)
{
    while (pos < in.size() && isSpace(in.at(pos)))
        ++pos;
}

bool isNumber(const QString &s)
{
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}

// One argument of (command ...): a string, a number or pause.
bool readArgument(const QString &in, qsizetype &pos, LispRead &r)
{
    if (in.at(pos) == QLatin1Char('"')) {
        Token t;
        if (!readString(in, pos, &t.text)) {
            r.error = QStringLiteral("malformed string on input");
            return false;
        }
        r.tokens.append(t);
        return true;
    }
    const QString symbol = readSymbol(in, pos);
    if (symbol.compare(QLatin1String("pause"), Qt::CaseInsensitive) == 0) {
        r.tokens.append(Token{QString(), true});
        return true;
    }
    if (!symbol.isEmpty() && isNumber(symbol)) {
        r.tokens.append(Token{symbol, false});
        return true;
    }
    r.error = symbol.isEmpty() ? QStringLiteral("nested expressions are not read here")
                               : QStringLiteral("bad argument type: %1").arg(symbol);
    return false;
}

} // namespace

LispRead readLisp(const QString &in)
{
    LispRead r;
    qsizetype pos = 1;
    skipSpace(in, pos);
    if (readSymbol(in, pos).compare(QLatin1String("command"), Qt::CaseInsensitive) != 0) {
        r.error = QStringLiteral("only (command ...) is read here");
        return r;
    }
    // Running out of text before ")" is an error, and consumed stays 0 on every error path.
    while (true) {
        skipSpace(in, pos);
        if (pos >= in.size()) {
            r.error = QStringLiteral("malformed list on input");
            return r;
        }
        if (in.at(pos) == QLatin1Char(')'))
            break;
        if (!readArgument(in, pos, r))
            return r;
    }
    ++pos;
    // The Enter that handed the expression over.
    if (pos < in.size() && (in.at(pos) == QLatin1Char('\r') || in.at(pos) == QLatin1Char('\n')))
        ++pos;
    // Only one line-end character is counted, so after "\r\n" the "\n" stays unread.
    r.consumed = pos;
    return r;
}

// Quotes toggle and are dropped, so "\"a b\" c" gives "a b" and leaves "c". A line end ends the
// answer even inside quotes. A leading blank gives an empty answer, as a bare Enter would.
QString takeMacroItem(QString &input)
{
    QString item;
    bool quoted = false;
    qsizetype pos = 0;
    for (; pos < input.size(); ++pos) {
        const QChar c = input.at(pos);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || (!quoted && isSpace(c))) {
            ++pos;
            break;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else
            item += c;
    }
    input.remove(0, pos);
    return item;
}

} // namespace cadhost
