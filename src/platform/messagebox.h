#pragma once
// Message boxes, input boxes and the common file dialog: the only modal
// things in the program. Each goes through a replaceable handler so tests can
// script the answers and record what was asked.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;
class QMessageBox;

namespace platform {

enum MsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MessageBoxCall {
    QString prompt;
    int buttons = 0;
    QString title;
    QPointer<QWidget> owner;   // the window the box opens over; null with none on screen
    QString details;           // shown on request below the prompt; "" for none
};

// Shows a message box; `title` empty shows the application title. `details`,
// when given, is text too long for the prompt (a list of names), which the
// box shows on request.
int MessageBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = {},
               const QString &details = {});

// Shows a message box without waiting for its answer: the caller goes on,
// and `answered(answer)`, when given, is called once the box is answered.
// What a job's completion has to say goes through here: a box that waited
// would run the completions of other jobs inside its own loop, on top of
// this one. A test handler answers at once.
void tell(const QString &prompt, int buttons = vbOKOnly, const QString &title = {},
          std::function<void(int)> answered = {}, const QString &details = {});

// The box MessageBox shows the user, built and not yet shown. It is at least
// as wide as its title, which the window manager would otherwise cut short.
// A box without Cancel that asks Yes or No waits for one of them: Esc and
// its close box do nothing, as either would answer No for the user (and a
// No may discard work). A box with Cancel, or with OK alone, takes Esc and
// the close box as that button.
QMessageBox *newMessageBox(const MessageBoxCall &call);

// The box of `call` shown over its owner and answered: what MessageBox
// shows wherever someone can answer it. Tests reach the real box through a
// handler that calls it.
int showMessageBox(const MessageBoxCall &call);

// A one-line input box; returns the text, or "" when cancelled.
QString InputBox(const QString &prompt, const QString &title = {}, const QString &def = {});

struct FileDialogCall {
    bool save = false;
    QString title, folder, filter;
};
// Returns the chosen path, or "" when cancelled.
QString GetOpenFileName(const QString &title, const QString &folder, const QString &filter);
QString GetSaveFileName(const QString &title, const QString &folder, const QString &filter);

// Gives `dialog` the window the user is working in as its owner, so it opens
// centred over that window and, when the owner is pinned (always on top),
// above it. Every box and file dialog above goes through it.
void placeOverOwner(QDialog *dialog);

// While one lives, boxes and dialogs open over `window`, whichever window
// is active: a window asks its questions over itself while a window of its
// own opens, closes or is released from on top. While `window` is hidden
// for the moment (making way for the CAD program) they open where it was,
// on top of whatever is there now.
class BoxOwner {
public:
    explicit BoxOwner(QWidget *window);
    ~BoxOwner();
    BoxOwner(const BoxOwner &) = delete;
    BoxOwner &operator=(const BoxOwner &) = delete;

    // From now on a message box that closes gives the keyboard to a window
    // that is not the program's (the CAD program's, asking the user for a
    // point): `giveKeyboard` asks that window to take it, in place of the
    // owner taking it back.
    void leaveKeyboardTo(std::function<void()> giveKeyboard) { m_giveKeyboard = std::move(giveKeyboard); }

    QWidget *window() const { return m_window; }
    // After a box over window(): passes the keyboard on as leaveKeyboardTo()
    // said; false when there is nowhere to pass it, and the owner takes it
    // back.
    bool passKeyboardOn() const;

private:
    QPointer<QWidget> m_window;
    BoxOwner *m_before;
    std::function<void()> m_giveKeyboard;
};

// Handlers; an empty function restores the real dialogs. Setting the
// message-box handler returns the one it replaces.
using MessageBoxHandler = std::function<int(const MessageBoxCall &)>;
using InputBoxHandler = std::function<QString(const QString &prompt, const QString &title, const QString &def)>;
using FileDialogHandler = std::function<QString(const FileDialogCall &)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h);
void setInputBoxHandler(InputBoxHandler h);
void setFileDialogHandler(FileDialogHandler h);

// Test double: records every box and answers from queues. A box with no
// scripted answer gets the box's cancelling answer (Cancel, No, or OK).
class ScriptedDialogs {
public:
    ScriptedDialogs();     // installs itself
    ~ScriptedDialogs();    // restores the real dialogs
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    QList<int> answers;            // message-box answers, taken from the front
    QStringList inputs;            // input-box answers
    QStringList files;             // file-dialog answers
    QList<MessageBoxCall> boxes;   // what was shown, in order
    QList<FileDialogCall> fileDialogs;
    QStringList inputPrompts;

    QStringList prompts() const;
    QStringList titles() const;
    void clear();
};

} // namespace platform
