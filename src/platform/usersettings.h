#pragma once
// The per-user settings file (<user>.ini in the user's folder): what the
// main window, the search window, the dialogs and the library editor share,
// each key read and written in this one place. Keys match ignoring case,
// so a key the file already holds keeps its spelling; a new one is written
// as the first start writes it.
#include <QHash>
#include <QString>

namespace platform {

class UserSettings {
public:
    // `file` empty (before start-up has named it, or a window opened on its
    // own in a test): every read gives its default and nothing is written.
    // With `unsaved`, a value the file could not take is kept there for the
    // rest of the run, as the failed write's message promises, and read back
    // from there.
    explicit UserSettings(QString file = {}, QHash<QString, QString> *unsaved = nullptr);

    const QString &file() const { return m_file; }

    // Writes the first start's content: both sections emptied, no library
    // yet, the start-up marker set, no project folder, As Xref, pinned.
    void writeFirstContent() const;

    // The library shown last ("LibLoad", "LastLoad"); `absent` when the
    // file has none.
    QString lastLibrary(const QString &absent = QString()) const;
    bool setLastLibrary(const QString &name) const;
    // The start-up marker ("LibLoad", "del"): 1 starts once without a
    // library (the index changed), 0 not; -1 when absent.
    int libraryMarker() const;
    bool setLibraryMarker(int marker) const;

    // The insert panel, shared by the main window and the search window:
    // the mode (0 As Block, 1 As Xref, 2 Open/Copy; 1 unless set), AutoScale
    // (on unless set; the xref dialog's box too), Explode (off unless set)
    // and the typed scale ("1" unless set).
    int insertMode() const;
    bool setInsertMode(int mode) const;
    bool autoScale() const;
    bool setAutoScale(bool on) const;
    bool explode() const;
    bool setExplode(bool on) const;
    QString typedScale() const;
    bool setTypedScale(const QString &text) const;

    // The main window: always on top (1 on, 0 off, -1 when absent), the
    // ribbon tab (0 unless set), and the one-time drawing-properties marker.
    int alwaysOnTop() const;
    bool setAlwaysOnTop(bool on) const;
    int ribbonTab() const;
    bool setRibbonTab(int tab) const;
    bool propertiesMarked() const;
    bool markProperties() const;

    // The dialogs: the project folder last used (empty unless set), whether
    // a drawing is copied there first (1 unless set), and the xref dialog's
    // scale preset with its factor.
    QString projectPath() const;
    bool setProjectPath(const QString &folder) const;
    int projectCopy() const;
    bool setProjectCopy(bool on) const;
    bool setScalePreset(int listIndex, const QString &factor) const;

    // One key of the file.
    struct Key {
        const char *section;
        const char *name;
    };

private:
    // A value kept because the file could not take it, or null.
    const QString *unsavedValue(Key key) const;
    QString read(Key key, const QString &def) const;
    int readInt(Key key, int def) const;
    bool write(Key key, const QString &value) const;
    bool writeFlag(Key key, bool on) const;

    QString m_file;
    QHash<QString, QString> *m_unsaved;
};

} // namespace platform
