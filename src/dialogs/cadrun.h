#pragma once
// One run of a dialog's main button against the CAD program (the external
// reference's Insert, the open-and-copy dialog's Open): the drawing to copy
// held open, the connection with the dialogs' own programmatic names and
// failure text, the active drawing with FILEDIA kept and switched off, the
// copy into the project folder, and the run's end: the dialog stays with
// its entries or is done and unloads (its closed() then gives the screen
// back, as its opener decided), and FILEDIA is left as the options say.
//
// A run goes on through the event loop: each call once the CAD program has
// answered the one before, the window answering the user meanwhile. It
// takes the turn of the program's inserts as it begins, so a second press
// while it is under way, or an insert of another window, is told the CAD
// program is busy. It acts on what the dialog showed at the press. A
// dialog closed while its run waits is not called back: the run then only
// puts FILEDIA back, and ends.
#include "cad/cad.h"
#include "dialogs/filecopy.h"
#include "dialogs/projectcopy.h"
#include "insert/filedia.h"
#include "insert/insertion.h"
#include "platform/openover.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace platform {
class Form;
}

namespace dialogs {

struct Host;
struct MainOptions;

enum class [[nodiscard]] Outcome {
    Stay,   // the dialog comes back on screen with every entry
    Done,   // the dialog unloads, its command carried out
};

// The drawing a run copies into the project folder, and the title its
// failures are told under.
struct CopyFrom {
    QString drawing;
    QString failureTitle;
};

class CadRun : public QObject {
public:
    using Step = std::function<void()>;

    // A run for `dialog`, which `host` opened; none while a run or an insert
    // is under way: the user has then been told the CAD program is busy.
    // The run owns itself and goes once it has ended.
    static CadRun *begin(platform::Form *dialog, const Host &host);

    // The start every dialog's run makes: the drawing to copy, when there
    // is one, held open (one that is no drawing is refused before the CAD
    // program hears of it), the CAD program reached (or started with the
    // user's consent), the dialog pinned, the active drawing taken with
    // FILEDIA kept and off, and the dialog hidden; then `started`. Without
    // `needDrawing` a program with no drawing open is accepted, FILEDIA then
    // left alone. A start that stops has told the user why and ended the
    // run, the dialog on screen with its entries.
    void start(std::optional<CopyFrom> copy, bool needDrawing, Step started);

    // The drawing held since the start copied into `folder` as `fileName`,
    // the CAD program brought forward first; a failure is told under the
    // start's title. `done` gets the file the command is to use.
    void copyToProject(const QString &folder, const QString &fileName,
                       std::function<void(ProjectCopy copy, const QString &path)> done);

    const cad::Application &app() const { return *m_app; }
    // The active drawing, when one was open.
    const std::optional<cad::Document> &drawing() const { return m_doc; }

    // Before a command: brought forward, made visible (a program started
    // for this command is not yet), and brought forward once more now that
    // it shows; then `done`. Failures passed over.
    void bringForward(Step done);
    // FILEDIA back to its saved value, then `done`; failures passed over.
    void restoreFiledia(Step done);

    // Stay: the dialog is pinned and shown again, FILEDIA back to its saved
    // value. Done: the dialog unloads. Then FILEDIA's close-out (none when
    // the run kept no FILEDIA), and the run is over.
    void end(Outcome outcome);
    // Ends a run that never reached the CAD program (an entry refused).
    void drop();

    // `step` once the dialog is found still there; else the run is
    // abandoned.
    Step resumed(Step step);

    // The dialog's own call: `answered` or `failed` runs once the CAD
    // program has answered, while the dialog is still there.
    template <typename T, typename Answered, typename Failed>
    void ask(QFuture<T> future, Answered answered, Failed failed)
    {
        cad::onAnswer(
            future, this,
            [this, answered = std::move(answered)](const T &value) {
                if (!dialogHere())
                    return abandon();
                answered(value);
            },
            [this, failed = std::move(failed)](const cad::Error &e) {
                if (!dialogHere())
                    return abandon();
                failed(e);
            });
    }

private:
    CadRun(platform::Form *dialog, const MainOptions &options, insert::InsertGate::Turn turn);

    static QStringList progIds();      // ".16", then ".15"
    static QString launchFailedText();

    bool dialogHere() const;
    // The dialog has gone: FILEDIA back, and the run is over.
    void abandon();
    // The running CAD program, or one started with the user's consent,
    // kept for the rest of the run; then the drawing taken.
    void connect(bool needDrawing, Step started);
    // The connected program's active drawing, with FILEDIA saved and set
    // to 0 (set to 1 first when FILEDIA is kept at 1).
    void takeDrawing(bool needDrawing, Step taken);
    void failed(const cad::Error &e);
    // Brings the CAD program's window forward (failures passed over).
    void activate(Step done);
    // The close-out: the saved value, then 1 when FILEDIA is kept at 1;
    // after the saved value once more when `restoreFirst`.
    void closeOut(bool restoreFirst);

    QPointer<platform::Form> m_dialog;
    std::optional<platform::MakingWay> m_dialogMakingWay;
    insert::InsertGate::Turn m_turn;
    bool m_keepFiledia;
    bool m_activateCad;
    std::optional<DrawingSource> m_source;
    QString m_copyFailureTitle;
    std::optional<cad::Application> m_app;
    std::optional<cad::Document> m_doc;
    insert::Filedia m_filedia;
};

} // namespace dialogs
