#pragma once
// The stand-in's command line: reads the texts it is sent (Lisp form and
// macro form), runs the commands they name, and asks the user for every
// answer a text leaves open (the "pause" symbol, answers still missing) and
// for the automation's point and string prompts.
#include "commands.h"
#include "tokens.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace cadhost {

class Model;

// What the user gives at a prompt: a line of text, or Esc.
struct Answer {
    bool cancel = false;
    QString text;
};

class CommandLine : public QObject {
    Q_OBJECT
public:
    explicit CommandLine(Model *model, QObject *parent = nullptr);
    ~CommandLine() override;

    // Scripted answers, taken before the user is asked.
    void setAnswerSource(std::function<std::optional<Answer>()> source) { m_source = std::move(source); }
    // Headless: a point or string prompt with no scripted answer fails at
    // once instead of waiting.
    void setFailPromptsWithoutAnswer(bool fail) { m_failWithoutAnswer = fail; }

    // A text handed over by SendCommand.
    void receive(const QString &text);
    // The user typed a line and pressed Enter, or pressed Esc.
    void answer(const Answer &answer);

    // The automation's GetPoint (a point as [x, y, z]) and GetString. `done`
    // gets the result, or an error message when the prompt was cancelled or
    // failed; it may run before this returns. Returns an error message when
    // the prompt cannot start (a command is in progress).
    using QueryDone = std::function<void(const QJsonValue &result, const QString &error)>;
    QString askPoint(const QString &prompt, QueryDone done);
    QString askString(const QString &prompt, bool allowSpaces, QueryDone done);
    // The caller went away: its prompt is dropped.
    void dropQuery();

    QString activeCommand() const { return m_commandName; }
    QString waitingPrompt() const { return m_waiting; }
    // The last line the command line showed: after a refused command, its
    // reason.
    QString lastLine() const { return m_lastLine; }

signals:
    void echoed(const QString &line);
    void promptChanged(const QString &prompt);
    void event(const QJsonObject &event);

private:
    struct Query;

    void pump();
    bool step();
    bool stepQuery();
    bool stepCommand();
    bool startNext();
    void startCommand(const QString &name);
    void apply(const Command::Step &s);
    void endCommand(const QString &result, const QString &message);
    std::optional<Answer> nextInput();
    std::optional<Answer> userAnswer(const QString &prompt);
    QString startQuery(std::unique_ptr<Query> query);
    void finishQuery(const QJsonValue &result, const QString &error);
    void setWaiting(const QString &prompt);
    void echo(const QString &line);

    Model *m_model;
    std::function<std::optional<Answer>()> m_source;
    bool m_failWithoutAnswer = false;
    QString m_raw;         // texts received, not read yet
    QList<Token> m_lisp;   // arguments of a (command ...) not used yet
    std::optional<Answer> m_answer; // the user's, not taken yet
    std::unique_ptr<Command> m_command;
    QString m_commandName;
    QStringList m_inputs; // answers the active command took
    std::unique_ptr<Query> m_query;
    QString m_waiting;
    QString m_lastLine;
    bool m_pumping = false;
};

// The text with line ends and other control characters made visible.
QString visibleText(const QString &text);

} // namespace cadhost
