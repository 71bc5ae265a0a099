#pragma once
// The commands the stand-in carries out, each a small prompt sequence:
// -INSERT (a block, or exploded with "*"), XREF Attach/Overlay, DWGPROPS
// and QSAVE. Command names may carry the "_", "." and "-" prefixes.
#include <QJsonArray>
#include <QString>

#include <memory>
#include <optional>

namespace cadhost {

class Model;

class Command {
public:
    enum class State { More, Done, Failed };
    struct Step {
        State state = State::More;
        QString message; // shown in the command line; empty for none
    };

    virtual ~Command() = default;
    // Runs when the command starts; a command without prompts ends here.
    virtual Step begin() { return {}; }
    virtual QString prompt() const = 0;
    // One answer to prompt(). Input that does not fit shows a message and
    // asks again.
    virtual Step take(const QString &answer) = 0;
};

// The command called `name` acting on `drawing`; null for an unknown name.
std::unique_ptr<Command> makeCommand(const QString &name, Model &model, qint64 drawing);

// "_.-insert" -> "INSERT".
QString commandKey(const QString &name);

// "x,y" or "x,y,z" (C locale numbers) as [x, y, z], z 0 when left out.
std::optional<QJsonArray> parsePoint(const QString &text);

} // namespace cadhost
