/*
 * Turns typed and stored texts into the numbers and command texts of a block insert. Numbers are
 * read in the C locale first and then in the desktop's, with group separators refused in both, so
 * a scale typed either way is taken. The scale helpers build on that reading, and the two command
 * builders put the path and scale into the forms the CAD program reads.
 */
#include "insert/blockcommand.h"

#include "filecore/paths.h"

#include <QLocale>

#include <cmath>

namespace insert {

QString blockName(const QString &path)
{
    return platform::drawingName(path);
}

namespace {

// No thousands separators: "1,500" typed on a desktop that writes 1,5 for
// one and a half must not be read as fifteen hundred.
QLocale strict(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = strict(QLocale::c()).toDouble(t, &ok);
    if (!ok)
        v = strict(QLocale()).toDouble(t, &ok);
    // Infinity or not-a-number is refused, so neither can reach a division or a command text as a
    // scale.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> numberAsTyped(const QString &text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value)
        return std::nullopt;
    const QString typed = text.trimmed();
    bool ok = false;
    strict(QLocale::c()).toDouble(typed, &ok);
    if (ok)
        return typed;
    // Read in the desktop's format: its signs, exponent and separator in
    // the command line's. Should that not give the same number, the number
    // itself is written.
    const QLocale desktop;
    // Example on a desktop that writes 1,5: "1,5" fails in C, becomes "1.5", reads back as 1.5 and
    // is sent as "1.5".
    QString c = typed;
    c.replace(desktop.negativeSign(), QStringLiteral("-"))
        .replace(desktop.positiveSign(), QStringLiteral("+"))
        .replace(desktop.exponential(), QStringLiteral("e"), Qt::CaseInsensitive)
        .replace(desktop.decimalPoint(), QStringLiteral("."));
    const double again = strict(QLocale::c()).toDouble(c, &ok);
    // If the translated text reads differently or not at all, cad::number formats the parsed value
    // instead.
    return ok && again == *value ? c : cad::number(*value);
}

QString typedScaleProblem(const QString &text)
{
    const QString example = QStringLiteral("\r\nType a scale such as 1 or 0.5.");
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("The scale box is empty.") + example;
    if (const auto v = parseNumber(t))
        return *v < 0 ? QStringLiteral("The scale \"%1\" is negative.").arg(text) + example : QString();
    QString withPoint = t;
    // This is only for the hint: "1,5" on a desktop using "." fails in both locales, but "1.5"
    // reads, so the user is shown that form.
    withPoint.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.contains(QLatin1Char(',')) && parseNumber(withPoint))
        return QStringLiteral("The scale \"%1\" has a comma where the decimal point belongs.\r\nType it as %2.")
            .arg(text, withPoint);
    return QStringLiteral("The scale \"%1\" is not a number.").arg(text) + example;
}

std::optional<double> typedScale(const QString &text)
{
    const auto v = parseNumber(text);
    if (!v || *v < 0)
        return std::nullopt;
    // E.g. "0" gives 1.0 and "-2" gives nothing, though parseNumber accepts both.
    return *v == 0 ? 1.0 : *v;
}

std::optional<double> drawingScale(const QString &propertyText)
{
    // With no "=", lastIndexOf gives -1 and the whole text is taken; "Scale=48" gives "48".
    const QString scale = propertyText.mid(propertyText.lastIndexOf(QLatin1Char('=')) + 1).trimmed();
    if (scale.isEmpty())
        return 1.0;
    const auto v = parseNumber(scale);
    if (!v || *v <= 0)
        return std::nullopt;
    return v;
}

std::optional<double> autoScaleFactor(double dimscale, double drawingScale)
{
    // E.g. DIMSCALE 48 over drawing scale 96 gives 0.5, and DIMSCALE 0 gives 1/96. A zero drawing
    // scale divides to infinity and gives nothing.
    const double factor = (dimscale == 0 ? 1.0 : dimscale) / drawingScale;
    if (!std::isfinite(factor) || factor <= 0)
        return std::nullopt;
    return factor;
}

QString lispInsertCommand(const QString &path, double scale)
{
    // The scale is formatted once and sent for X, Y and Z alike.
    const QString s = cad::lispString(cad::number(scale));
    return QStringLiteral("(command \"_.-insert\" ") + cad::lispString(path) + cad::lispString(QStringLiteral("X"))
        + s + cad::lispString(QStringLiteral("Y")) + s + cad::lispString(QStringLiteral("Z")) + s
        + QStringLiteral(")\r");
}

QString explodeMarker(const QString &path)
{
    // A "*" inside a file name is part of the name: nothing is cut.
    return path.startsWith(QLatin1Char('*')) ? path : QLatin1Char('*') + path;
}

QString explodedInsertCommand(const QString &path, const cad::Point &at, double scale)
{
    const QChar cr(u'\r');
    return QStringLiteral("_.-insert") + cr + cad::macroPath(explodeMarker(path)) + cr
        + cad::pointText(at.x, at.y, at.z) + cr + cad::number(scale) + cr;
}

} // namespace insert
