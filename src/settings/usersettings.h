#pragma once
// The per-user settings file (<user>.ini in the user's folder): what the
// main window, the search window, the dialogs and the library editor share,
// each key read and written in this one place. Keys match ignoring case,
// so a key the file already holds keeps its spelling; a new one is written
// as the first start writes it.
#include "filecore/profiletext.h"

#include <QHash>
#include <QString>

#include <memory>

namespace platform {

class SettingsWriter;

// The file's keys as one read found them: a reader of several keys reads
// the file once. Each key's reading is as UserSettings describes it.
class UserValues {
public:
    struct Key;   // one key of the file (usersettings.cpp spells each)
    QString lastLibrary(const QString &absent = QString()) const;
    int libraryMarker() const;
    int insertMode() const;
    bool autoScale() const;
    bool explode() const;
    QString typedScale() const;
    int alwaysOnTop() const;
    int ribbonTab() const;
    bool propertiesMarked() const;
    QString projectPath() const;
    int projectCopy() const;

private:
    friend class UserSettings;
    QString string(const Key &key, const QString &def) const;
    int integer(const Key &key, int def) const;

    ProfileText m_text;
    const QHash<QString, QString> *m_unsaved = nullptr;
};

class UserSettings {
public:
    // `file` empty (before start-up has named it, or a window opened on its
    // own in a test): every read gives its default and nothing is written.
    // With `unsaved`, a value the file could not take is kept there for the
    // rest of the run, as the failed write's message promises, and read back
    // from there. Every write's result goes to `writer`, which tells the
    // user of a failure; without one, a failure is the caller's own affair.
    explicit UserSettings(QString file = {}, QHash<QString, QString> *unsaved = nullptr,
                          std::shared_ptr<SettingsWriter> writer = {});

    const QString &file() const { return m_file; }
    // The file read once, for a reader of several keys. Each getter below
    // reads the file for its one key; each setter hands its write's result
    // to the writer.
    UserValues read() const;

    // Writes the first start's content: both sections emptied, no library
    // yet, the start-up marker set, no project folder, As Xref, pinned.
    void writeFirstContent() const;

    // The library shown last ("LibLoad", "LastLoad"); `absent` when the
    // file has none.
    QString lastLibrary(const QString &absent = QString()) const;
    void setLastLibrary(const QString &name) const;
    // The start-up marker ("LibLoad", "del"): 1 starts once without a
    // library (the index changed), 0 not; -1 when absent.
    int libraryMarker() const;
    void setLibraryMarker(int marker) const;

    // The insert panel, shared by the main window and the search window:
    // the mode (0 As Block, 1 As Xref, 2 Open/Copy; 1 unless set), AutoScale
    // (on unless set; the xref dialog's box too), Explode (off unless set)
    // and the typed scale ("1" unless set).
    int insertMode() const;
    void setInsertMode(int mode) const;
    bool autoScale() const;
    void setAutoScale(bool on) const;
    bool explode() const;
    void setExplode(bool on) const;
    QString typedScale() const;
    void setTypedScale(const QString &text) const;

    // The main window: always on top (1 on, 0 off, -1 when absent), the
    // ribbon tab (0 unless set), and the one-time drawing-properties marker.
    int alwaysOnTop() const;
    void setAlwaysOnTop(bool on) const;
    int ribbonTab() const;
    void setRibbonTab(int tab) const;
    bool propertiesMarked() const;
    void markProperties() const;

    // The dialogs: the project folder last used (empty unless set), whether
    // a drawing is copied there first (1 unless set), and the xref dialog's
    // scale preset with its factor.
    QString projectPath() const;
    void setProjectPath(const QString &folder) const;
    int projectCopy() const;
    void setProjectCopy(bool on) const;
    void setScalePreset(int listIndex, const QString &factor) const;

private:
    using Key = UserValues::Key;
    void write(const Key &key, const QString &value) const;
    void writeFlag(const Key &key, bool on) const;

    QString m_file;
    QHash<QString, QString> *m_unsaved;
    std::shared_ptr<SettingsWriter> m_writer;
};

} // namespace platform
