/*
 * Implements the commands as small prompt sequences that return a Step after each answer.
 * Placement is shared by INSERT and XREF. It collects the insertion point, and the scale and
 * rotation options given before the point, then asks for the values still open after it. It chains
 * its prompts through a stored continuation that runs once the awaited number is read.
 * InsertCommand reads a block name, XrefCommand reads an option and then a file name, and both
 * then hand answers to their Placement and add the block to the model once it is done. makeCommand
 * picks the command from the name with its prefixes stripped. parsePoint reads comma-separated
 * coordinates.
 */
#include "commands.h"

#include "drawingprops.h"
#include "model.h"

#include <QLocale>

#include <functional>

namespace cadhost {
namespace {

using Step = Command::Step;
using State = Command::State;

Step more(const QString &message = {}) { return {State::More, message}; }
Step done(const QString &message = {}) { return {State::Done, message}; }
Step failed(const QString &message) { return {State::Failed, message}; }

// Whole-word and case-insensitive, with no abbreviations: "sc" does not match "Scale".
bool isKeyword(const QString &answer, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (answer.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString externalReferenceText(const QString &block)
{
    return QStringLiteral("%1 is an external reference in this drawing.").arg(block);
}

QString notAReferenceText(const QString &block)
{
    return QStringLiteral("Block %1 already exists and is not an external reference.").arg(block);
}

// Uses the C locale, so "1.5" is read and "1,5" is refused.
std::optional<double> readNumber(const QString &answer)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(answer.trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}


// Where and how a block or reference is placed: insertion point, scale and
// rotation, given as options before the point or asked after it.
class Placement {
public:
    Placement(QString pointPrompt, bool uniformScale) : m_pointPrompt(std::move(pointPrompt)), m_uniform(uniformScale) {}

    QString prompt() const { return m_prompt.isEmpty() ? m_pointPrompt : m_prompt; }

    // Done when the placement is complete.
    Step take(const QString &answer)
    {
        // A pending value is read first. After the point, with no value pending, answers are
        // ignored.
        if (m_value)
            return takeValue(answer);
        if (!m_havePoint)
            return takePoint(answer);
        return more();
    }

private:
    Step takePoint(const QString &answer)
    {
        if (parsePoint(answer)) {
            m_havePoint = true;
            return afterPoint();
        }
        // An option before the point asks its value with no continuation, then returns to the
        // point prompt; "x" asks "Specify X scale factor <1>:".
        if (isKeyword(answer, {"X", "Y", "Z", "S", "Scale", "PX", "PY", "PZ", "PS", "PScale"})) {
            m_scaleGiven = true;
            return ask(QStringLiteral("Specify %1 scale factor <1>:").arg(answer.toUpper()), nullptr, Value::Scale);
        }
        if (isKeyword(answer, {"R", "Rotate", "PR", "PRotate"})) {
            m_rotationGiven = true;
            return ask(QStringLiteral("Specify rotation angle <0>:"), nullptr, Value::Angle);
        }
        return more(QStringLiteral("Point or option keyword required."));
    }

    Step afterPoint()
    {
        // A uniform placement, as in an exploded insert, asks one XYZ factor. Otherwise X is
        // asked, with XYZ switching to per-axis prompts, then Y. Either way, rotation follows.
        if (!m_scaleGiven && m_uniform)
            return ask(QStringLiteral("Specify scale factor for XYZ axes <1>:"), [this] { return askRotation(); },
                       Value::Scale);
        if (!m_scaleGiven)
            return ask(
                QStringLiteral("Enter X scale factor, specify opposite corner, or [Corner/XYZ] <1>:"),
                [this] {
                    return ask(QStringLiteral("Enter Y scale factor <use X scale factor>:"),
                               [this] { return askRotation(); }, Value::Scale);
                },
                Value::ScaleOrAxes);
        return askRotation();
    }

    Step askRotation()
    {
        // Rotation given as an option before the point is not asked again; the flag also makes it
        // asked at most once.
        if (m_rotationGiven)
            return done();
        m_rotationGiven = true;
        return ask(QStringLiteral("Specify rotation angle <0>:"), [] { return done(); }, Value::Angle);
    }

    Step askAxes()
    {
        return ask(QStringLiteral("Specify X scale factor <1>:"), [this] {
            return ask(QStringLiteral("Specify Y scale factor <use X scale factor>:"), [this] {
                return ask(QStringLiteral("Specify Z scale factor <use X scale factor>:"),
                           [this] { return askRotation(); }, Value::Scale);
            }, Value::Scale);
        }, Value::Scale);
    }

    enum class Value { Scale, ScaleOrAxes, Angle };

    // Asks for one number (Enter takes the default); `next` runs after it,
    // null goes back to the point prompt.
    Step ask(const QString &prompt, std::function<Step()> next, Value kind)
    {
        m_prompt = prompt;
        m_value = true;
        m_kind = kind;
        m_next = std::move(next);
        return more();
    }

    Step takeValue(const QString &answer)
    {
        // XYZ or X switches to per-axis factors only at the first scale prompt after the point.
        if (m_kind == Value::ScaleOrAxes && isKeyword(answer, {"XYZ", "X"}))
            return askAxes();
        if (!answer.isEmpty()) {
            const std::optional<double> v = readNumber(answer);
            if (!v)
                return more(QStringLiteral("Requires numeric value."));
            // "0" at a scale prompt shows the message and repeats the prompt; an angle of 0 is
            // accepted.
            if (*v == 0 && m_kind != Value::Angle)
                return more(QStringLiteral("Value must be nonzero."));
        }
        // The state is reset and m_next is moved to a local before the call. The continuation may
        // call ask, which overwrites m_prompt and m_next, and the local keeps the running callable
        // alive while that happens.
        m_value = false;
        m_prompt.clear();
        std::function<Step()> next = std::move(m_next);
        m_next = nullptr;
        // A null continuation comes only from options before the point, so More returns to the
        // point prompt.
        return next ? next() : more();
    }

    QString m_pointPrompt;
    QString m_prompt; // the value asked for, or empty at the point prompt
    bool m_uniform;
    bool m_havePoint = false;
    bool m_scaleGiven = false;
    bool m_rotationGiven = false;
    bool m_value = false;
    Value m_kind = Value::Scale;
    std::function<Step()> m_next;
};

class InsertCommand : public Command {
public:
    InsertCommand(Model &model, qint64 drawing) : m_model(model), m_drawing(drawing) {}

    QString prompt() const override
    {
        return m_placement ? m_placement->prompt() : QStringLiteral("Enter block name or [?]:");
    }

    Step take(const QString &answer) override
    {
        if (!m_placement)
            return takeName(answer);
        const Step s = m_placement->take(answer);
        return s.state == State::Done ? finish() : s;
    }

private:
    Step takeName(QString answer)
    {
        // A leading "*" inserts exploded: the name is read without it, scale is uniform, and no
        // block is added to the model.
        m_exploded = answer.startsWith(QLatin1Char('*'));
        if (m_exploded)
            answer.remove(0, 1);
        m_name = blockNameOf(answer);
        // The "?" listing is refused, which ends the command.
        if (m_name.isEmpty() || answer == QLatin1String("?"))
            return failed(QStringLiteral("No block name given."));
        // Refused as the name is read, before the user is asked for a point.
        if (const std::optional<BlockDef> b = m_model.block(m_drawing, m_name); b && b->xref && !m_exploded)
            return failed(externalReferenceText(b->name));
        m_placement = std::make_unique<Placement>(
            QStringLiteral("Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]:"), m_exploded);
        return more();
    }

    Step finish()
    {
        if (m_exploded)
            return done(QStringLiteral("%1 inserted exploded.").arg(m_name));
        // The returned definition shows whether the name already belongs to an external reference.
        const BlockDef b = m_model.addBlock(m_drawing, {m_name, false, false});
        if (b.xref)
            return failed(externalReferenceText(b.name));
        return done(QStringLiteral("Block %1 inserted.").arg(b.name));
    }

    Model &m_model;
    qint64 m_drawing;
    QString m_name;
    bool m_exploded = false;
    std::unique_ptr<Placement> m_placement;
};

class XrefCommand : public Command {
public:
    XrefCommand(Model &model, qint64 drawing) : m_model(model), m_drawing(drawing) {}

    QString prompt() const override
    {
        if (m_placement)
            return m_placement->prompt();
        if (!m_type.isEmpty())
            return QStringLiteral("Enter name of file to %1:").arg(m_type.toLower());
        return QStringLiteral("Enter an option [?/Bind/Detach/Path/Unload/Reload/Overlay/Attach] <Attach>:");
    }

    Step take(const QString &answer) override
    {
        if (m_type.isEmpty())
            return takeType(answer);
        if (!m_placement)
            return takeFile(answer);
        const Step s = m_placement->take(answer);
        return s.state == State::Done ? finish() : s;
    }

private:
    Step takeType(const QString &answer)
    {
        // Enter takes the default, Attach. Any other option fails the command, which also drops
        // input still pending on the command line.
        if (answer.isEmpty() || isKeyword(answer, {"A", "Attach"}))
            m_type = QStringLiteral("Attach");
        else if (isKeyword(answer, {"O", "Overlay"}))
            m_type = QStringLiteral("Overlay");
        else
            return failed(QStringLiteral("Only Attach and Overlay are carried out here."));
        return more();
    }

    Step takeFile(const QString &answer)
    {
        m_name = blockNameOf(answer);
        // Unlike an unknown option, an empty name asks again.
        if (m_name.isEmpty())
            return more(QStringLiteral("A file name is required."));
        // The reference is loaded under its name first: a block of that name
        // refuses it before the user is asked for a point.
        if (const std::optional<BlockDef> b = m_model.block(m_drawing, m_name); b && !b->xref)
            return failed(notAReferenceText(b->name));
        m_placement = std::make_unique<Placement>(
            QStringLiteral("Specify insertion point or [Scale/X/Y/Z/Rotate/PScale/PX/PY/PZ/PRotate]:"), false);
        return more();
    }

    Step finish()
    {
        // Added as a reference; if an ordinary block already holds the name, the returned
        // definition is not a reference and the command fails.
        const BlockDef b = m_model.addBlock(m_drawing, {m_name, false, true});
        if (!b.xref)
            return failed(notAReferenceText(b.name));
        return done(QStringLiteral("%1 %2 as an external reference.").arg(m_type == QLatin1String("Attach") ? QStringLiteral("Attached") : QStringLiteral("Overlaid"), b.name));
    }

    Model &m_model;
    qint64 m_drawing;
    QString m_type;
    QString m_name;
    std::unique_ptr<Placement> m_placement;
};

// A command without prompts: its whole effect happens at its start.
class InstantCommand : public Command {
public:
    explicit InstantCommand(std::function<QString()> act) : m_act(std::move(act)) {}
    // The action's return value becomes the closing message; take only ends the command without
    // acting.
    Step begin() override { return done(m_act()); }
    QString prompt() const override { return {}; }
    Step take(const QString &) override { return done(); }

private:
    std::function<QString()> m_act;
};

} // namespace

// Any run of leading "_", "." and "-" is stripped, so "-xref" and "xref" both give "XREF".
QString commandKey(const QString &name)
{
    qsizetype i = 0;
    while (i < name.size() && (name.at(i) == QLatin1Char('_') || name.at(i) == QLatin1Char('.') || name.at(i) == QLatin1Char('-')))
        ++i;
    return name.mid(i).toUpper();
}

std::unique_ptr<Command> makeCommand(const QString &name, Model &model, qint64 drawing)
{
    const QString key = commandKey(name);
    if (key == QLatin1String("INSERT"))
        return std::make_unique<InsertCommand>(model, drawing);
    if (key == QLatin1String("XREF"))
        return std::make_unique<XrefCommand>(model, drawing);
    if (key == QLatin1String("DWGPROPS"))
        return makePropertiesCommand(model, drawing);
    // The model is captured by reference and must outlive the command.
    if (key == QLatin1String("QSAVE"))
        return std::make_unique<InstantCommand>([&model, drawing] { return saveDrawing(model, drawing); });
    // A null result is reported by the command line as an unknown command.
    return nullptr;
}

std::optional<QJsonArray> parsePoint(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // "1,2" gives [1, 2, 0]; "1,2,3,4" and "1;2" give nothing, as does any part that is not a
    // plain number.
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    QJsonArray xyz;
    for (const QString &p : parts) {
        bool ok = false;
        xyz.append(QLocale::c().toDouble(p.trimmed(), &ok));
        if (!ok)
            return std::nullopt;
    }
    if (xyz.size() == 2)
        xyz.append(0.0);
    return xyz;
}

} // namespace cadhost
