#pragma once
// Copying a drawing into a folder without ever harming the source: the
// drawing is opened once, without waiting, and copied only when it is a
// plain file with content; the copy onto the same file does nothing; a copy
// is written beside its target and renamed over it, so a failure leaves the
// old target whole.
#include <QString>

#include <sys/stat.h>

namespace dialogs {

// A drawing held open for copying. Anyone sharing the library's folder can
// leave a pipe, a link to a device or a folder where a drawing was: such a
// thing is refused with its reason, and never opened in a way that waits.
// What was checked is what is copied: the copy reads this open file, never
// the path again.
class DrawingSource {
public:
    explicit DrawingSource(const QString &path);
    ~DrawingSource();
    DrawingSource(const DrawingSource &) = delete;
    DrawingSource &operator=(const DrawingSource &) = delete;

    const QString &path() const { return m_path; }
    // Why the drawing cannot be copied ("it is a pipe, not a drawing"); ""
    // when it can.
    const QString &problem() const { return m_problem; }
    // "Cannot copy <path>: <problem>.", for a message box.
    QString refusal() const;
    // True when `other` names this very file (through links or "." alike).
    bool isFile(const QString &other) const;

    int handle() const { return m_fd; }
    mode_t mode() const { return m_status.st_mode; }

private:
    QString m_path;
    QString m_problem;
    int m_fd = -1;
    struct stat m_status {};
};

struct [[nodiscard]] CopyOutcome {
    enum Result { Copied, SameFile, Failed } result = Failed;
    QString error;   // why it failed, for the user
    bool ok() const { return result != Failed; }
};

// Why `folder` cannot take a copy ("" when it can): it does not exist, is
// not a folder, or cannot be written to.
QString folderProblem(const QString &folder);

// Where a copy named `fileName` goes in `folder`. A name that differs only
// in letter case names the same drawing (the xref copy writes its name in
// capitals, as the file systems blind to case did): a file already there
// under such a name is the one to replace, so no second file differing only
// in case is made. Where several differ only in case, the first in
// code-point order (capitals first) is taken.
QString copyTarget(const QString &folder, const QString &fileName);

// Copies `source` to the file `target`, replacing it when it exists.
CopyOutcome copyDrawing(const DrawingSource &source, const QString &target);

// Why `name` cannot be a new folder's name ("" when it can): empty, holds a
// separator or a control character, or is "." or "..".
QString folderNameProblem(const QString &name);

} // namespace dialogs
