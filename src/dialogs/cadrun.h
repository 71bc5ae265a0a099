#pragma once
// One run of a dialog's main button against the CAD program (the external
// reference's Insert, the open-and-copy dialog's Open): the drawing to copy
// held open, the connection with the dialogs' own programmatic names and
// failure text, the active drawing with FILEDIA kept and switched off, the
// copy into the project folder, and the run's end: the dialog stays with
// its entries or is done and unloads (its closed() then gives the screen
// back, as its opener decided), and FILEDIA is left as the options say.
#include "cad/cad.h"
#include "dialogs/filecopy.h"
#include "dialogs/projectcopy.h"
#include "insert/connectacad.h"
#include "insert/filedia.h"
#include "platform/openover.h"

#include <optional>

namespace platform {
class Form;
}

namespace dialogs {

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

class CadRun {
public:
    // `dialog` makes way while the CAD program starts and works, and its
    // questions open over it, or where it was while it is hidden; `options`
    // say whether FILEDIA ends at 1 and whether the CAD program's window is
    // brought forward.
    CadRun(platform::Form *dialog, const MainOptions &options);

    // The start every dialog's run makes: the drawing to copy, when there
    // is one, held open (one that is no drawing is refused before the CAD
    // program hears of it), the CAD program reached (or started with the
    // user's consent), the dialog pinned, the active drawing taken
    // (takeDrawing) and the dialog hidden. False when the run stopped
    // there: the user has been told why and the dialog is on screen with
    // its entries (after end(Stay) once the CAD program was asked).
    bool start(std::optional<CopyFrom> copy = {}, bool needDrawing = true);

    // The drawing held since the start copied into `folder` as `fileName`,
    // the CAD program brought forward first; a failure is told under the
    // start's title. `path` becomes the file the command is to use.
    ProjectCopy copyToProject(const QString &folder, const QString &fileName, QString &path);

    cad::Application &app() { return *m_app; }
    // The active drawing, when one was open.
    std::optional<cad::Document> &drawing() { return m_doc; }

    // Before a command: brought forward, made visible (a program started
    // for this command is not yet), and brought forward once more now that
    // it shows. Failures passed over.
    void bringForward();
    // FILEDIA back to its saved value; failures passed over.
    void restoreFiledia();

    // Stay: the dialog is pinned and shown again, FILEDIA back to its saved
    // value. Done: the dialog unloads. Then FILEDIA's close-out (none when
    // the run kept no FILEDIA).
    void end(Outcome outcome);

private:
    static QStringList progIds();      // ".16", then ".15"
    static QString launchFailedText();

    // The running CAD program, or one started with the user's consent,
    // kept for the rest of the run. Failed has already been told to the user.
    insert::Reached connect();

    // The connected program's active drawing (connect first), with
    // FILEDIA saved and set to 0 (set to 1 first when FILEDIA is kept at 1). Throws
    // cad::Error when the program is gone or a call fails. Without
    // `needDrawing` a program with no drawing open is accepted: FILEDIA is
    // then left alone.
    void takeDrawing(bool needDrawing = true);

    // Brings the CAD program's window forward (failures passed over).
    void activate();
    // The close-out: the saved value, then 1 when FILEDIA is kept at 1.
    void closeOut();

    platform::Form *m_dialog;
    platform::MakingWay m_dialogMakingWay;
    bool m_keepFiledia;
    bool m_activateCad;
    std::optional<DrawingSource> m_source;
    QString m_copyFailureTitle;
    std::optional<cad::Application> m_app;
    std::optional<cad::Document> m_doc;
    insert::Filedia m_filedia;
};

} // namespace dialogs
