/*
 * Turns received text into commands and answers. receive and answer feed pending input, and pump
 * runs steps until nothing more can be read or something needs the user. Each step serves an open
 * point or string query first, then the active command, and otherwise starts the next command from
 * leftover Lisp arguments or from the received text. A command takes its input from Lisp
 * arguments, then from received macro text, then from the user or the scripted source. A query
 * takes its input only from the user or the scripted source. Progress is reported through the
 * echoed, promptChanged and event signals.
 */
#include "commandline.h"

#include "model.h"

#include <QJsonArray>

namespace cadhost {

// `point` picks a point prompt over a string one; `allowSpaces` matters only for strings; `done`
// receives the outcome.
struct CommandLine::Query {
    bool point = true;
    QString prompt;
    bool allowSpaces = false;
    QueryDone done;
};

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

// Carriage return becomes ↵, and other codes below 0x20 map into the Unicode control-pictures
// block, so a tab (0x09) shows as U+2409.
QString visibleText(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\r'))
            out += QChar(0x21B5); // ↵
        else if (c.unicode() < 0x20)
            out += QChar(0x2400 + c.unicode());
        else
            out += c;
    }
    return out;
}

CommandLine::CommandLine(Model *model, QObject *parent) : QObject(parent), m_model(model) {}

CommandLine::~CommandLine() = default;

void CommandLine::receive(const QString &text)
{
    echo(QStringLiteral("\u00BB ") + visibleText(text));
    m_raw += text;
    pump();
}

void CommandLine::answer(const Answer &answer)
{
    // While a query or command runs, the answer is held for userAnswer. At "Command:" an Esc drops
    // all pending input, and a typed line is appended with a carriage return so it is read as a
    // macro item.
    if (m_query || m_command) {
        m_answer = answer;
    } else if (answer.cancel) {
        echo(QStringLiteral("*Cancel*"));
        m_raw.clear();
        m_lisp.clear();
    } else {
        m_raw += answer.text + QLatin1Char('\r'); // typed at "Command:"
    }
    pump();
}

QString CommandLine::askPoint(const QString &prompt, QueryDone done)
{
    return startQuery(std::make_unique<Query>(Query{true, prompt, false, std::move(done)}));
}

QString CommandLine::askString(const QString &prompt, bool allowSpaces, QueryDone done)
{
    return startQuery(std::make_unique<Query>(Query{false, prompt, allowSpaces, std::move(done)}));
}

// The stale answer is cleared so a line typed earlier is not taken for this prompt. The pump can
// finish the query at once from the scripted source, so `done` may run before this returns.
QString CommandLine::startQuery(std::unique_ptr<Query> query)
{
    if (m_command)
        return QStringLiteral("The command line is busy with %1.").arg(m_commandName);
    if (m_query)
        return QStringLiteral("The command line is busy with another prompt.");
    m_query = std::move(query);
    m_answer.reset();
    pump();
    return {};
}

// The pending `done` callback is discarded without being called.
void CommandLine::dropQuery()
{
    m_query.reset();
    setWaiting({});
}

void CommandLine::finishQuery(const QJsonValue &result, const QString &error)
{
    // Moved out first so that m_query is null while `done` runs, which lets the callback start
    // another query.
    std::unique_ptr<Query> q = std::move(m_query);
    q->done(result, error);
}

// Runs until everything received is read or something waits for the user.
void CommandLine::pump()
{
    // Signal handlers and `done` callbacks can call receive, answer or ask* again; the outer loop
    // picks up their new state instead of recursing.
    if (m_pumping)
        return;
    m_pumping = true;
    while (step()) {
    }
    m_pumping = false;
}

bool CommandLine::step()
{
    if (m_query)
        return stepQuery();
    if (m_command)
        return stepCommand();
    return startNext();
}

bool CommandLine::stepQuery()
{
    // Received text is never used here; it waits in m_raw until the query ends.
    const std::optional<Answer> a = userAnswer(m_query->prompt);
    if (!a) {
        // userAnswer has just announced the prompt, so a headless run still logs it before
        // clearing it and failing the query.
        if (m_failWithoutAnswer) {
            setWaiting({});
            finishQuery({}, QStringLiteral("No answer was scripted for \"%1\".").arg(m_query->prompt));
            return true;
        }
        return false;
    }
    if (a->cancel) {
        echo(QStringLiteral("*Cancel*"));
        finishQuery({}, QStringLiteral("The user cancelled the prompt."));
        return true;
    }
    if (!m_query->point) {
        // Without blanks allowed, a blank ends the answer as Enter does.
        finishQuery(m_query->allowSpaces ? a->text : a->text.section(QLatin1Char(' '), 0, 0), {});
        return true;
    }
    if (const std::optional<QJsonArray> xyz = parsePoint(a->text))
        finishQuery(*xyz, {});
    else
        echo(QStringLiteral("Invalid point."));
    return true;
}

bool CommandLine::stepCommand()
{
    // Captured before take, which moves the command to its next prompt; the echo shows the
    // question that was answered.
    const QString prompt = m_command->prompt();
    const std::optional<Answer> a = nextInput();
    if (!a)
        return false;
    // Esc also drops every pending argument and received text, so none of it starts a command.
    if (a->cancel) {
        m_lisp.clear();
        m_raw.clear();
        endCommand(QStringLiteral("cancelled"), QStringLiteral("*Cancel*"));
        return true;
    }
    echo(prompt + QLatin1Char(' ') + visibleText(a->text));
    m_inputs << a->text;
    apply(m_command->take(a->text));
    return true;
}

bool CommandLine::startNext()
{
    if (!m_lisp.isEmpty()) {
        // Arguments left over when a command ended start the next command.
        startCommand(m_lisp.takeFirst().text);
        return true;
    }
    // Separators between items are skipped, so "\r\nQSAVE" starts QSAVE.
    qsizetype skip = 0;
    while (skip < m_raw.size() && isSeparator(m_raw.at(skip)))
        ++skip;
    m_raw.remove(0, skip);
    if (m_raw.isEmpty())
        return false;
    if (m_raw.startsWith(QLatin1Char('('))) {
        const LispRead r = readLisp(m_raw);
        if (!r.error.isEmpty()) {
            echo(QStringLiteral("; error: ") + r.error);
            emit event({{QStringLiteral("event"), QStringLiteral("error")}, {QStringLiteral("message"), r.error}});
            // A malformed Lisp form discards everything received after it as well.
            m_raw.clear();
            return true;
        }
        m_raw.remove(0, r.consumed);
        // The first token becomes the command name on the next step; the rest are its inputs.
        m_lisp = r.tokens;
        return true;
    }
    startCommand(takeMacroItem(m_raw));
    return true;
}

void CommandLine::startCommand(const QString &name)
{
    echo(QStringLiteral("Command: ") + visibleText(name));
    m_commandName = name;
    m_inputs.clear();
    Drawing *d = m_model->active();
    // With no active drawing nothing is created, and the Lisp arguments are dropped so they are
    // not run as commands.
    m_command = d ? makeCommand(name, *m_model, d->id) : nullptr;
    if (!m_command) {
        m_lisp.clear();
        endCommand(QStringLiteral("unknown"), d ? QStringLiteral("Unknown command \"%1\".").arg(commandKey(name))
                                                : QStringLiteral("No drawing is open."));
        return;
    }
    // begin can end the command immediately, as QSAVE does.
    apply(m_command->begin());
}

void CommandLine::apply(const Command::Step &s)
{
    switch (s.state) {
    case Command::State::More:
        if (!s.message.isEmpty())
            echo(s.message);
        break;
    case Command::State::Done:
        endCommand(QStringLiteral("done"), s.message);
        break;
    case Command::State::Failed:
        // What was sent with a refused command goes with it, as an error
        // ends a script: its answers would be read as commands.
        m_lisp.clear();
        m_raw.clear();
        endCommand(QStringLiteral("failed"), s.message);
        break;
    }
}

void CommandLine::endCommand(const QString &result, const QString &message)
{
    if (!message.isEmpty())
        echo(message);
    QJsonObject e{{QStringLiteral("event"), QStringLiteral("command")},
                  {QStringLiteral("name"), m_commandName},
                  {QStringLiteral("input"), QJsonArray::fromStringList(m_inputs)},
                  {QStringLiteral("result"), result}};
    if (!message.isEmpty())
        e.insert(QStringLiteral("message"), message);
    // Cleared before the event is emitted, so listeners see an idle command line.
    m_command.reset();
    m_commandName.clear();
    m_inputs.clear();
    setWaiting({});
    emit event(e);
}

std::optional<Answer> CommandLine::nextInput()
{
    if (!m_lisp.isEmpty()) {
        // A pause token stays in place until the user or the script answers it, so the command
        // waits at that point.
        if (!m_lisp.first().pause)
            return Answer{false, m_lisp.takeFirst().text};
        std::optional<Answer> a = userAnswer(m_command->prompt());
        if (a)
            m_lisp.removeFirst();
        return a;
    }
    if (!m_raw.isEmpty())
        return Answer{false, takeMacroItem(m_raw)};
    return userAnswer(m_command->prompt());
}

// The user's answer: one typed already, else a scripted one; with neither,
// the prompt waits.
std::optional<Answer> CommandLine::userAnswer(const QString &prompt)
{
    // exchange empties m_answer, so one typed line answers only one prompt.
    std::optional<Answer> a = std::exchange(m_answer, std::nullopt);
    if (!a && m_source)
        a = m_source();
    setWaiting(a ? QString() : prompt);
    return a;
}

void CommandLine::setWaiting(const QString &prompt)
{
    // Waiting again at the same prompt emits no second prompt event.
    if (prompt == m_waiting)
        return;
    m_waiting = prompt;
    emit promptChanged(prompt);
    if (!prompt.isEmpty())
        emit event({{QStringLiteral("event"), QStringLiteral("prompt")}, {QStringLiteral("text"), prompt}});
}

void CommandLine::echo(const QString &line)
{
    m_lastLine = line;
    emit echoed(line);
}

} // namespace cadhost
