#pragma once
// Client of the CAD program's automation interface.
//
// The CAD program is a separate process reached through a local socket in the
// user's private runtime folder; each call sends one JSON request and gives
// a future that the answer completes through the event loop, so the window
// goes on answering the user meanwhile: nothing waits for the CAD program in
// place. Every failure (no program, no answer in time, the program refusing
// a call, the program gone) is a cad::Error with a message for the user,
// held by the future.
//
//   cad::onAnswer(app.ActiveDocumentAsync(), this,
//                 [this](const cad::Document &doc) { ... },
//                 [this](const cad::Error &e) { ... });
#include "cad/commandtext.h"
#include "cad/error.h"
#include "cad/timelimits.h"

#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace jobs {
class Jobs;
}

namespace cad {

class Connection;
class Documents;
class Document;
class Utility;

struct Point {
    double x = 0;
    double y = 0;
    double z = 0;
};

// One entry of a drawing's block table, as BlocksAsync() read it.
struct Block {
    QString Name;
    bool IsLayout = false;
    bool IsXRef = false;
};

class Application {
public:
    QFuture<bool> VisibleAsync() const;
    QFuture<QJsonValue> setVisibleAsync(bool visible);
    // Asks the CAD program to bring its own main window to the front, restored
    // when minimised, and give it the keyboard. The desktop lets a program do
    // this for itself, where it would refuse another program doing it.
    QFuture<QJsonValue> ActivateAsync() const;
    QFuture<QString> VersionAsync() const;
    QFuture<QString> CaptionAsync() const;
    // Fails when no drawing is open.
    QFuture<cad::Document> ActiveDocumentAsync() const;
    cad::Documents Documents() const;

    // Made by the client itself.
    explicit Application(std::shared_ptr<Connection> connection);
    const std::shared_ptr<Connection> &connection() const { return m_connection; }

private:
    std::shared_ptr<Connection> m_connection;
};

class Documents {
public:
    // Opens the drawing at `path` and makes it the active one.
    QFuture<cad::Document> OpenAsync(const QString &path) const;
    // A new empty drawing, made the active one.
    QFuture<cad::Document> AddAsync() const;
    // The open drawings, 0 to CountAsync() - 1, in the order they were opened.
    QFuture<int> CountAsync() const;
    QFuture<cad::Document> ItemAsync(int index) const;

    explicit Documents(std::shared_ptr<Connection> connection);

private:
    std::shared_ptr<Connection> m_connection;
};

class Utility {
public:
    // Waits until the user picks a point in the CAD program; fails when the
    // user cancels. There is no time limit: the user takes their time.
    QFuture<Point> GetPointAsync(const QString &prompt) const;
    // Waits for a text typed in the CAD program's command line; without
    // `allowSpaces` a blank ends the answer, as Enter does.
    QFuture<QString> GetStringAsync(bool allowSpaces, const QString &prompt) const;

    Utility(std::shared_ptr<Connection> connection, qint64 document);

private:
    std::shared_ptr<Connection> m_connection;
    qint64 m_document;
};

class Document {
public:
    // The block table in the CAD program's order.
    QFuture<QList<Block>> BlocksAsync() const;
    // A system variable; names ignore letter case. Whole numbers come back
    // as int, other numbers as double, texts as QString.
    QFuture<QVariant> GetVariableAsync(const QString &name) const;
    QFuture<QJsonValue> SetVariableAsync(const QString &name, const QVariant &value) const;
    // Types `text` into the command line. Returns once the CAD program has
    // taken the text, before the command has finished: a command waiting for
    // the user's input stays active.
    QFuture<QJsonValue> SendCommandAsync(const QString &text) const;
    cad::Utility Utility() const;
    cad::Application Application() const;
    // The drawing's file with its folder ("" for a new drawing never saved).
    QFuture<QString> FullNameAsync() const;
    // Closes this drawing; `fileName` saves it under that name when
    // `saveChanges` is true.
    QFuture<QJsonValue> CloseAsync(bool saveChanges = false, const QString &fileName = {}) const;

    Document(std::shared_ptr<Connection> connection, qint64 id);

private:
    std::shared_ptr<Connection> m_connection;
    qint64 m_id;
};

// Whether a command is still running in `doc` (`CMDACTIVE` not 0), such as
// one waiting for a point: text sent now would be read as its answers.
QFuture<bool> commandActiveAsync(const Document &doc);

// After a command that makes the block `name` was sent (an insert, an
// attach as an external reference when `xref`): none when the CAD program
// took it (it asks the user for more, or the block is there as asked),
// else its reason for refusing it, the last line it showed (LASTPROMPT;
// "" when it cannot tell).
QFuture<std::optional<QString>> commandRefusalAsync(const Document &doc, const QString &name, bool xref);

// The running CAD program. Fails when none runs.
QFuture<Application> runningInstanceAsync(const QString &progId);
// Starts the program registered for `progId` (e.g. "AutoCAD.Application.20");
// the future holds it once it answers. A timer looks for the started
// program, so the window goes on answering the user while it starts. Fails
// when the name is not registered, the program cannot be started, or it does
// not answer within the start limit. A CAD program that already runs answers
// in its place.
QFuture<Application> createInstanceAsync(const QString &progId);

// Loads the link to the CAD program (a library of its own, with Qt Network)
// as a job of `jobs` on behalf of `context` (an object of the window's
// thread), so that the first call made does not load it on the caller's
// thread. A link that cannot be loaded is told by that call.
void loadLinkAhead(jobs::Jobs &jobs, QObject *context);

// Where the CAD program listens: the environment variable QUORVEL_CAD_SOCKET
// where set, else a socket in the user's private runtime folder. A program
// started by createInstanceAsync is told the same.
QString socketPath();

// Runs `answered` with the result of `future`, or `failed` with its
// cad::Error, on `context`'s thread once the CAD program has answered;
// neither runs when `context` is gone by then.
template <typename T, typename Answered, typename Failed>
void onAnswer(QFuture<T> future, QObject *context, Answered answered, Failed failed)
{
    future.then(context, [answered = std::move(answered), failed = std::move(failed)](QFuture<T> done) {
        std::optional<T> result;
        try {
            result = done.result();
        } catch (const Error &e) {
            return failed(e);
        }
        answered(*result);
    });
}

} // namespace cad
