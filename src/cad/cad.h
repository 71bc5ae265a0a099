#pragma once
// Client of the CAD program's automation interface.
//
// The CAD program is a separate process reached through a local socket in the
// user's private runtime folder; each call sends one JSON request and waits
// for its answer. Calls are synchronous: while one waits, a local event loop
// keeps repaints and timers going but takes no user input of this program.
// Every failure (no program, no answer in time, the program refusing a call,
// the program gone) throws cad::Error with a message for the user.
//
//   cad::Application app = cad::runningInstance(QStringLiteral("AutoCAD.Application"));
//   cad::Document doc = app.ActiveDocument();
//   doc.SetVariable(QStringLiteral("Filedia"), 0);
//   doc.SendCommand(text);
#include "cad/commandtext.h"
#include "cad/error.h"
#include "cad/timelimits.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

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

// One entry of a drawing's block table, read when Blocks() was called.
struct Block {
    QString Name;
    bool IsLayout = false;
    bool IsXRef = false;
};

class Application {
public:
    QString Version() const;
    QString Caption() const;
    bool Visible() const;
    void setVisible(bool visible);
    // Asks the CAD program to bring its own main window to the front, restored
    // when minimised, and give it the keyboard. The desktop lets a program do
    // this for itself, where it would refuse another program doing it.
    void Activate() const;
    // Fails when no drawing is open.
    cad::Document ActiveDocument() const;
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
    cad::Document Open(const QString &path) const;
    // A new empty drawing, made the active one.
    cad::Document Add() const;
    // The open drawings, 0 to Count() - 1, in the order they were opened.
    int Count() const;
    cad::Document Item(int index) const;

    explicit Documents(std::shared_ptr<Connection> connection);

private:
    std::shared_ptr<Connection> m_connection;
};

class Utility {
public:
    // Waits until the user picks a point in the CAD program; fails when the
    // user cancels. There is no time limit: the user takes their time.
    Point GetPoint(const QString &prompt) const;
    // Waits for a text typed in the CAD program's command line; without
    // `allowSpaces` a blank ends the answer, as Enter does.
    QString GetString(bool allowSpaces, const QString &prompt) const;

    Utility(std::shared_ptr<Connection> connection, qint64 document);

private:
    std::shared_ptr<Connection> m_connection;
    qint64 m_document;
};

class Document {
public:
    // The block table in the CAD program's order.
    QList<Block> Blocks() const;
    // A system variable; names ignore letter case. Whole numbers come back
    // as int, other numbers as double, texts as QString.
    QVariant GetVariable(const QString &name) const;
    void SetVariable(const QString &name, const QVariant &value) const;
    // Types `text` into the command line. Returns once the CAD program has
    // taken the text, before the command has finished: a command waiting for
    // the user's input stays active.
    void SendCommand(const QString &text) const;
    cad::Utility Utility() const;
    cad::Application Application() const;
    // The drawing's file with its folder ("" for a new drawing never saved).
    QString FullName() const;
    // Closes this drawing; `fileName` saves it under that name when
    // `saveChanges` is true.
    void Close(bool saveChanges = false, const QString &fileName = {}) const;

    Document(std::shared_ptr<Connection> connection, qint64 id);

private:
    std::shared_ptr<Connection> m_connection;
    qint64 m_id;
};

// Whether a command is still running in `doc` (`CMDACTIVE` not 0), such as
// one waiting for a point: text sent now would be read as its answers.
bool commandActive(const Document &doc);

// The running CAD program. Fails when none runs.
Application runningInstance(const QString &progId);
// Starts the program registered for `progId` (e.g. "AutoCAD.Application.20")
// and waits until it answers. Fails when the name is not registered, the
// program cannot be started, or it does not answer within the start limit.
// A CAD program that already runs answers in its place.
Application createInstance(const QString &progId);

// Where the CAD program listens. Empty restores the user's default, a socket
// in the private runtime folder. The environment variable QUORVEL_CAD_SOCKET
// sets the default too; a program started by createInstance is told the same.
void setSocketPath(const QString &path);
QString socketPath();

} // namespace cad
