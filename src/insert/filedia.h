#pragma once
// FILEDIA around a command sent to the CAD program: the drawing's value is
// kept, FILEDIA is switched off so that the command's file prompts read
// their answers from the command line, and afterwards the kept value comes
// back. With `keepFiledia` (the user's "Always Maintain Filedia = 1") FILEDIA is set
// to 1 before it is kept, and ends at 1 whatever happened in between.
// Each call is made once the CAD program has answered the one before; the
// answers are taken on `context`'s thread, and none once it has gone.
#include "cad/cad.h"

#include <QVariant>

#include <functional>
#include <optional>

class QObject;

namespace insert {

class Filedia {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(const cad::Error &)>;

    // Keeps `doc`'s FILEDIA (set to 1 first when `keepFiledia`) and sets it
    // to 0, in that order, then `done`. A value counts as kept only once it
    // has been read, so a failed read never writes an empty value back. The
    // block insertion passes over each failed call and goes on; the dialogs
    // give `failed`, which then ends the switch with the CAD program's error.
    void switchOff(const cad::Document &doc, bool keepFiledia, QObject *context, Done done, Failed failed = {});

    // FILEDIA back to the kept value. Failures are passed over.
    void restore(QObject *context, Done done) const;

    // The close-out: the kept value, then 1 when `keepFiledia`. Nothing when no
    // value was kept. Failures are passed over.
    void closeOut(bool keepFiledia, QObject *context, Done done) const;

    // The block insertion's final stage: the close-out after `windowStep`
    // (which shows or hides the caller's window), with the kept value also
    // put back before it when `beforeWindow`.
    void finish(bool keepFiledia, bool beforeWindow, Done windowStep, QObject *context, Done done) const;

private:
    std::optional<cad::Document> m_doc;
    QVariant m_value;
    bool m_saved = false;
};

} // namespace insert
