/*
 * Checks the xref dialog's entries into XrefValues and builds the text sent to the CAD program.
 * checkEntries() fills the values, and scaleAnswers() fills the scales when they are asked through
 * the CAD program first. xrefCommand() then picks the form. With the insertion point prompted, it
 * builds a Lisp (command ...) expression whose arguments lispItems() lays out from the scale and
 * rotation boxes. Otherwise it builds carriage-return-separated answers from macroText(). Each
 * value written has first been parsed by number() or computed from parsed numbers.
 */
#include "dialogs/xrefcommand.h"

#include "cad/commandtext.h"
#include "insert/blockcommand.h"

#include <QList>

namespace dialogs {
namespace {

// An entry that must be a number (a positive one where `positive`). Scales,
// the angle and the scale answers go out as typed; the coordinates of the
// point as the numbers they are (0.00 as 0).
enum class Form { AsTyped, AsNumber };

// Writes `out` only on success; on failure `out` keeps its old value and the field's name and text
// come back. With `positive`, "0" and "-1" are both refused.
std::optional<BadEntry> number(const QString &field, const QString &text, bool positive, QString &out,
                               Form form = Form::AsTyped)
{
    const std::optional<double> v = insert::parseNumber(text);
    if (!v || (positive && *v <= 0))
        return BadEntry{field, text};
    out = form == Form::AsTyped ? *insert::numberAsTyped(text) : cad::number(*v);
    return std::nullopt;
}

// One argument of the Lisp form; a bare one is the symbol "pause".
struct Item {
    QString text;
    bool bare = false;
};

Item pause() { return {cad::lispPause(), true}; }

// Both boxes prompted gives no arguments, leaving every answer to the CAD program. Scale only
// gives a pause, the "X" letter, two pauses, then the angle. Rotation only gives the three scales
// after their X, Y, Z letters and stops before the angle. Neither gives the scales, "R" and the
// angle.
QList<Item> lispItems(const XrefEntries &in, const XrefValues &v)
{
    const auto scales = QList<Item>{{QStringLiteral("X")}, {v.scaleX}, {QStringLiteral("Y")}, {v.scaleY},
                                    {QStringLiteral("Z")}, {v.scaleZ}};
    if (in.promptScale && in.promptRotation)
        return {};
    if (in.promptScale)
        return {pause(), {QStringLiteral("X")}, pause(), pause(), {v.angle}};
    if (in.promptRotation)
        return scales;
    return scales + QList<Item>{{QStringLiteral("R")}, {v.angle}};
}

QString lispText(const QString &type, const QString &path, const QList<Item> &items)
{
    QString text = QStringLiteral("(command \"._xref\" ") + cad::lispString(type) + cad::lispString(path);
    bool lastBare = false;
    for (const Item &i : items) {
        // A space is added only between two bare symbols in a row, such as the two pauses; quoted
        // texts are joined without one.
        if (i.bare && lastBare)
            text += QLatin1Char(' ');
        text += i.bare ? i.text : cad::lispString(i.text);
        lastBare = i.bare;
    }
    return text + QStringLiteral(")\r");
}

QString macroText(const QString &type, const QString &path, const XrefEntries &in, const XrefValues &v)
{
    // Answers in prompt order, each after a carriage return, with one more carriage return ending
    // the last. The angle is left out when rotation is prompted.
    QStringList items{type, cad::macroPath(path), v.point, QStringLiteral("XYZ"), v.scaleX, v.scaleY, v.scaleZ};
    if (!in.promptRotation)
        items << v.angle;
    QString text = QStringLiteral("._xref");
    for (const QString &i : items)
        text += QLatin1Char('\r') + i;
    return text + QLatin1Char('\r');
}

} // namespace

QString BadEntry::message() const
{
    return QStringLiteral("%1: \"%2\" is not a valid number.\r\nPlease correct it and try again.").arg(field, text);
}

std::optional<BadEntry> checkEntries(const XrefEntries &in, XrefValues &out)
{
    std::optional<BadEntry> bad;
    if (!in.promptRotation && (bad = number(QStringLiteral("Rotation Angle"), in.angle, false, out.angle)))
        return bad;
    if (!in.promptPoint) {
        QString x, y, z;
        if ((bad = number(QStringLiteral("Insertion X"), in.x, false, x, Form::AsNumber))
            || (bad = number(QStringLiteral("Insertion Y"), in.y, false, y, Form::AsNumber))
            || (bad = number(QStringLiteral("Insertion Z"), in.z, false, z, Form::AsNumber)))
            return bad;
        out.point = x + QLatin1Char(',') + y + QLatin1Char(',') + z;
    }
    // AutoScale returns before the scale boxes or the scale prompt are looked at. For example,
    // DIMSCALE "48" over xref scale "2" gives 24 for X, Y and Z. A zero xref scale is refused
    // before the division.
    if (in.autoScale) {
        const std::optional<double> dim = insert::parseNumber(in.drawingScale);
        if (!dim || *dim <= 0)
            return BadEntry{QStringLiteral("Drawing Scale"), in.drawingScale};
        const std::optional<double> xref = insert::parseNumber(in.xrefScale);
        if (!xref || *xref <= 0)
            return BadEntry{QStringLiteral("Xref Scale"), in.xrefScale};
        out.scaleX = out.scaleY = out.scaleZ = cad::number(*dim / *xref);
        return std::nullopt;
    }
    // Prompted scales are checked later by scaleAnswers(), so the boxes are ignored here.
    if (in.promptScale)
        return std::nullopt;
    if ((bad = number(QStringLiteral("Scale X"), in.scaleX, true, out.scaleX))
        || (bad = number(QStringLiteral("Scale Y"), in.scaleY, true, out.scaleY))
        || (bad = number(QStringLiteral("Scale Z"), in.scaleZ, true, out.scaleZ)))
        return bad;
    return std::nullopt;
}

std::optional<BadEntry> scaleAnswers(const QString &x, const QString &y, const QString &z, XrefValues &out)
{
    std::optional<BadEntry> bad;
    // Each default is set before its answer is read, so an empty answer keeps it. For example, x
    // "2", y "", z "3" gives 2, 2, 3.
    out.scaleX = QStringLiteral("1");
    if (!x.isEmpty() && (bad = number(QStringLiteral("X Scale Factor"), x, true, out.scaleX)))
        return bad;
    out.scaleY = out.scaleX;
    if (!y.isEmpty() && (bad = number(QStringLiteral("Y Scale Factor"), y, true, out.scaleY)))
        return bad;
    out.scaleZ = out.scaleY;
    if (!z.isEmpty() && (bad = number(QStringLiteral("Z Scale Factor"), z, true, out.scaleZ)))
        return bad;
    return std::nullopt;
}

QString scalePromptX() { return QStringLiteral("Enter X Scale Factor <1>:"); }
QString scalePromptY() { return QStringLiteral("Enter Y Scale Factor <use X scale factor>:"); }
QString scalePromptZ() { return QStringLiteral("Enter Z Scale Factor <use Y scale factor>:"); }

// With AutoScale the scales are computed, so no prompt is asked even with the scale box ticked.
bool asksScaleFirst(const XrefEntries &in) { return !in.promptPoint && in.promptScale && !in.autoScale; }

QString xrefCommand(const XrefEntries &in, const QString &path, const XrefValues &values)
{
    const QString type = in.attach ? QStringLiteral("Attach") : QStringLiteral("Overlay");
    if (in.promptPoint)
        return lispText(type, path, lispItems(in, values));
    return macroText(type, path, in, values);
}

} // namespace dialogs
