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

// Reads a string literal whose opening quote is at `pos`; AutoLISP escapes.
bool readString(const QString &in, qsizetype &pos, QString *out)
{
    for (++pos; pos < in.size(); ++pos) {
        QChar c = in.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c == QLatin1Char('\\') && pos + 1 < in.size()) {
            c = in.at(++pos);
            switch (c.unicode()) {
            case 'n': c = QLatin1Char('\n'); break;
            case 'r': c = QLatin1Char('\r'); break;
            case 't': c = QLatin1Char('\t'); break;
            case 'e': c = QChar(27); break;
            default: break; // \\ and \" and anything else: the character itself
            }
        }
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
    r.consumed = pos;
    return r;
}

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
