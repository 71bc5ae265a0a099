/*
 * Turns the JSON test file into a Script: each "input" item becomes an Answer, each "fail" item a
 * FailRule with its defaults filled in, and "start" a Start value. FailRule::matches is then asked
 * once per dispatched call and keeps its count in seen across calls.
 */
#include "script.h"

#include "cad/commandtext.h"

#include <QFile>
#include <QJsonDocument>

namespace cadhost {
namespace {

std::optional<Answer> readAnswer(const QJsonValue &v)
{
    // Precedence is plain string, then cancel, then text, then point. A point with two numbers
    // gets z 0, since the absent third element reads as undefined and converts to 0.
    if (v.isString())
        return Answer{false, v.toString()};
    const QJsonObject o = v.toObject();
    if (o.value(QStringLiteral("cancel")).toBool())
        return Answer{true, {}};
    if (o.contains(QStringLiteral("text")))
        return Answer{false, o.value(QStringLiteral("text")).toString()};
    const QJsonArray p = o.value(QStringLiteral("point")).toArray();
    if (p.size() == 2 || p.size() == 3)
        return Answer{false, cad::pointText(p.at(0).toDouble(), p.at(1).toDouble(), p.at(2).toDouble())};
    return std::nullopt;
}

Script::Start readStart(const QString &s)
{
    if (s == QLatin1String("hang"))
        return Script::Start::Hang;
    if (s == QLatin1String("exit"))
        return Script::Start::Exit;
    return Script::Start::Normal;
}

} // namespace

bool FailRule::matches(const QString &calledMember, const QJsonArray &args)
{
    if (calledMember.compare(member, Qt::CaseInsensitive) != 0)
        return false;
    // The arg filter compares the first argument as text; a call with no arguments reads it as
    // empty, so it never matches a non-empty arg.
    if (!arg.isEmpty() && args.at(0).toString().compare(arg, Qt::CaseInsensitive) != 0)
        return false;
    // Only calls that pass both filters are counted. With after 2 and times 1 the third such call
    // fails, while the first, second and fourth onward pass; times -1 fails every call after the
    // first two.
    ++seen;
    return seen > after && (times < 0 || seen <= after + times);
}

std::optional<Script> Script::load(const QString &file, QString *error)
{
    Script s;
    // An empty script name yields the defaults: one new drawing "Drawing1.dwg" and a 300-second
    // idle limit.
    if (file.isEmpty())
        return s;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the script %1.").arg(file);
        return std::nullopt;
    }
    QJsonParseError pe;
    // A valid document whose top level is not an object gives an empty object here, so every
    // default applies.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll(), &pe).object();
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("The script %1 is not valid JSON: %2").arg(file, pe.errorString());
        return std::nullopt;
    }
    s.start = readStart(o.value(QStringLiteral("start")).toString());
    // A present "drawings" list replaces the default even when empty, which then opens no drawing.
    if (o.contains(QStringLiteral("drawings"))) {
        s.drawings.clear();
        for (const QJsonValue &d : o.value(QStringLiteral("drawings")).toArray())
            s.drawings << d.toString();
    }
    s.variables = o.value(QStringLiteral("variables")).toObject();
    s.blocks = o.value(QStringLiteral("blocks")).toArray();
    for (const QJsonValue &v : o.value(QStringLiteral("input")).toArray()) {
        const std::optional<Answer> a = readAnswer(v);
        if (!a) {
            *error = QStringLiteral("The script %1 has an input item that is no point, text or cancel.").arg(file);
            return std::nullopt;
        }
        s.input << *a;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("fail")).toArray()) {
        const QJsonObject r = v.toObject();
        // Absent fields take these defaults: the message "Injected failure.", after 0, times -1
        // (no limit), and no hang, exit, delay or hold.
        s.failures << FailRule{r.value(QStringLiteral("member")).toString(), r.value(QStringLiteral("arg")).toString(),
                               r.value(QStringLiteral("message")).toString(QStringLiteral("Injected failure.")),
                               r.value(QStringLiteral("after")).toInt(0), r.value(QStringLiteral("times")).toInt(-1),
                               r.value(QStringLiteral("hang")).toBool(), r.value(QStringLiteral("exit")).toBool(),
                               r.value(QStringLiteral("lateMs")).toInt(0),
                               r.value(QStringLiteral("hold")).toBool()};
    }
    s.idleSeconds = o.value(QStringLiteral("idleSeconds")).toInt(s.idleSeconds);
    return s;
}

} // namespace cadhost
