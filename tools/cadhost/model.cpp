/*
 * Keeps the program's open drawings in a list whose last entry is the active one, each with its
 * own block table, plus one map of system variables keyed in upper case. Adding, closing and
 * saving drawings, adding blocks and setting variables all go through Model, which emits changed
 * afterwards. Three variables have a type and range checked on every set; all others accept any
 * scalar JSON value.
 */
#include "model.h"

#include <QFileInfo>

#include <cmath>

namespace cadhost {
namespace {

// Variables with a fixed type and range; any other takes any value.
struct VariableRule {
    const char *name;
    bool integer;
    double min;
    double max;
};
// Example: SDI 2 passes, SDI 2.5 fails the whole-number test, SDI "2" fails because it is no JSON
// number, and DIMSCALE -1 falls below its minimum.
constexpr VariableRule kRules[] = {
    {"FILEDIA", true, 0, 1},
    {"SDI", true, 0, 3},
    {"DIMSCALE", false, 0, 1e300},
};

const VariableRule *ruleFor(const QString &key)
{
    for (const VariableRule &r : kRules) {
        if (key == QLatin1String(r.name))
            return &r;
    }
    return nullptr;
}

} // namespace

QString blockNameOf(const QString &path)
{
    // Takes the text after the last slash, then after the last backslash, so mixed separators
    // work: "a/b\Plan.DWG" gives "Plan". A name with neither separator is kept whole.
    QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (name.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

Model::Model(const QString &version, QObject *parent) : QObject(parent), m_version(version)
{
    m_variables.insert(QStringLiteral("FILEDIA"), 1);
    m_variables.insert(QStringLiteral("DIMSCALE"), 1.0);
    m_variables.insert(QStringLiteral("SDI"), 0);
}

QString Model::caption() const
{
    if (m_drawings.isEmpty())
        return QStringLiteral("Quorvel CAD");
    return QStringLiteral("Quorvel CAD - [%1]").arg(m_drawings.last().name);
}

void Model::setVisible(bool visible)
{
    m_visible = visible;
    emit changed();
}

Drawing *Model::drawing(qint64 id)
{
    for (Drawing &d : m_drawings) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

Drawing *Model::active()
{
    return m_drawings.isEmpty() ? nullptr : &m_drawings.last();
}

qint64 Model::addDrawing(const QString &path)
{
    // With SDI 1 and "A.dwg" open, adding "B.dwg" leaves only B; ids keep rising, so A's id no
    // longer resolves to any drawing.
    if (variable(QStringLiteral("SDI")).value_or(0).toInt() != 0 && !m_drawings.isEmpty())
        m_drawings.removeLast();
    Drawing d;
    d.id = m_nextId++;
    d.path = path;
    // New drawings are numbered by a counter that never goes back, so after closing Drawing1.dwg
    // the next new one is Drawing2.dwg.
    d.name = path.isEmpty() ? QStringLiteral("Drawing%1.dwg").arg(++m_newCount) : QFileInfo(path).fileName();
    d.blocks = {{QStringLiteral("*Model_Space"), true, false}, {QStringLiteral("*Paper_Space"), true, false}};
    m_drawings.append(d);
    emit changed();
    return d.id;
}

void Model::closeDrawing(qint64 id)
{
    m_drawings.removeIf([id](const Drawing &d) { return d.id == id; });
    emit changed();
}

BlockDef Model::addBlock(qint64 drawingId, const BlockDef &block)
{
    // For an unknown drawing nothing is stored and the block is returned as given. For a name
    // already present the stored block wins: adding "door" as an xref to a table holding a plain
    // "DOOR" returns the plain "DOOR".
    Drawing *d = drawing(drawingId);
    if (!d)
        return block;
    for (const BlockDef &b : d->blocks) {
        if (b.name.compare(block.name, Qt::CaseInsensitive) == 0)
            return b;
    }
    d->blocks.append(block);
    emit changed();
    return block;
}

std::optional<BlockDef> Model::block(qint64 drawingId, const QString &name) const
{
    for (const Drawing &d : m_drawings) {
        if (d.id != drawingId)
            continue;
        for (const BlockDef &b : d.blocks) {
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                return b;
        }
    }
    return std::nullopt;
}

void Model::markSaved(qint64 drawingId)
{
    if (Drawing *d = drawing(drawingId))
        ++d->saves;
    emit changed();
}

std::optional<QJsonValue> Model::variable(const QString &name) const
{
    // Keys are stored upper-cased by setVariable and the constructor, so "dimscale" finds
    // DIMSCALE.
    const auto it = m_variables.constFind(name.toUpper());
    if (it == m_variables.constEnd())
        return std::nullopt;
    return *it;
}

bool Model::setVariable(const QString &name, const QJsonValue &value, QString *error)
{
    const QString key = name.toUpper();
    // Arrays, objects, null and undefined values are refused for every variable; strings, booleans
    // and numbers go on to the range check or are stored as they are.
    if (key.isEmpty() || value.isNull() || value.isUndefined() || value.isArray() || value.isObject()) {
        *error = QStringLiteral("Invalid argument for the system variable %1.").arg(name);
        return false;
    }
    if (const VariableRule *rule = ruleFor(key)) {
        const double v = value.toDouble(std::nan(""));
        if (!value.isDouble() || (rule->integer && v != std::floor(v)) || v < rule->min || v > rule->max) {
            *error = QStringLiteral("Invalid value for the system variable %1.").arg(key);
            return false;
        }
    }
    m_variables.insert(key, value);
    emit changed();
    return true;
}

} // namespace cadhost
