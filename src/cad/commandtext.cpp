/*
 * Turns texts and numbers into pieces of CAD command lines. lispString escapes every character the
 * command line would act on. macroItem refuses what it cannot make safe and quotes texts that hold
 * a blank. number and pointText write finite values with '.' whatever the locale.
 */
#include "cad/commandtext.h"

#include "cad/error.h"

#include <cmath>

namespace cad {
namespace {

bool isUnsafeInMacro(QChar c)
{
    // Line and paragraph separators are listed on their own because they are not in the
    // Other_Control category. A double quote would end the quotes that macroItem puts round an
    // item holding a blank.
    return c == QLatin1Char('"') || c.category() == QChar::Other_Control
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text as the user can read it in a message: control characters shown
// as U+2400 pictures, so the message itself stays on one line.
QString readable(const QString &text)
{
    QString out;
    for (QChar c : text)
        out += c.unicode() < 0x20 ? QChar(0x2400 + c.unicode()) : c;
    return out;
}

} // namespace

QString lispString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // These become three zero-padded octal digits: 0x01 is written as \001 and DEL (0x7f)
            // as \177.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString macroItem(const QString &text)
{
    for (QChar c : text) {
        if (isUnsafeInMacro(c))
            throw Error(QStringLiteral("\"%1\" holds a double quote, a line break or another control "
                                       "character and cannot be sent to the CAD program's command line.")
                            .arg(readable(text)));
    }
    // The loop above has already refused any double quote, so nothing inside the item can end the
    // added quotes.
    if (text.contains(QLatin1Char(' ')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

QString number(double value)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("The number %1 cannot be sent to the CAD program.").arg(value));
    // Without this check, -0 would print as "-0". For other values, 15 significant digits turn
    // 0.1+0.2 into "0.3" rather than 0.30000000000000004.
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // QString::number ignores the locale: always '.'.
    return QString::number(value, 'g', 15);
}

QString pointText(double x, double y, double z)
{
    // Any coordinate that is not finite throws, so no partial point text is returned.
    return number(x) + QLatin1Char(',') + number(y) + QLatin1Char(',') + number(z);
}

} // namespace cad
