#pragma once
// One run of a dialog's main button against the CAD program (the external
// reference's Insert, the open-and-copy dialog's Open): the connection with
// the dialogs' own programmatic names and failure text, the active drawing
// with FILEDIA kept and switched off, and FILEDIA's close-out.
#include "cad/cad.h"
#include "insert/connectacad.h"
#include "insert/filedia.h"

#include <optional>

class QWidget;

namespace dialogs {

struct MainOptions;

class CadRun {
public:
    // `dialog` is hidden while the CAD program starts and shown again when
    // the start fails; `options` say whether FILEDIA ends at 1 and whether
    // the CAD program's window is brought forward.
    CadRun(QWidget *dialog, const MainOptions &options);

    // The running CAD program, or one started with the user's consent.
    // Failed has already been told to the user.
    insert::Reached connect();

    // The running program taken once more, and its active drawing with
    // FILEDIA saved and set to 0 (set to 1 first when `fds` is 1). Throws
    // cad::Error when the program is gone or a call fails. Without
    // `needDrawing` a program with no drawing open is accepted: FILEDIA is
    // then left alone.
    void takeDrawing(bool needDrawing = true);

    cad::Application &app() { return *m_app; }
    // The active drawing, when one was open.
    std::optional<cad::Document> &drawing() { return m_doc; }

    // Brings the CAD program's window forward (failures passed over).
    void activate();
    // Before a command: brought forward, made visible (a program started
    // for this command is not yet), and brought forward once more now that
    // it shows. Failures passed over.
    void bringForward();
    // FILEDIA back to its saved value; failures passed over.
    void restoreFiledia();
    // The close-out: the saved value, then 1 when `fds` is 1.
    void closeOut();

    static QStringList progIds();      // ".16", then ".15"
    static QString launchFailedText();

private:
    QWidget *m_dialog;
    bool m_fds;
    bool m_acadver;
    std::optional<cad::Application> m_app;
    std::optional<cad::Document> m_doc;
    insert::Filedia m_filedia;
};

} // namespace dialogs
