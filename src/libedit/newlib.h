#pragma once
// The library editor "Library Editor": makes a new library, opens an
// existing one to add, remove, relabel and reorder its drawings, renames and
// deletes libraries, edits a drawing's stored properties through the CAD
// program and opens the master-folder dialog.
//
// Which library is edited is the mode (`Mode`): none chosen, a new name being
// typed, a new library whose list file exists but which is not yet in the
// index, or an existing library. One table says which editing controls
// each way into a mode, and each pick, switches on and off.
//
// The controls are the editor's own; tests find them by their designer
// names (objectName).
//
// Every list change reaches the list file at once, asked of the library
// layer for the version the drawing list shows (library/listfile.h); every
// change of the libraries goes through the locked index rewrite
// (library/index.h, library/libraries.h), file operation first, boxes last.
#include "libedit/editorlinks.h"
#include "library/listfile.h"
#include "platform/forms.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DwgThumbnail;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace platform {
class FileListBox;
class FolderChooser;
class LockedWrites;
} // namespace platform

namespace dwg {
struct Details;
}
namespace library {
class LibrariesChange;
class ListChange;
}

namespace libedit {
class DrawingPreview;
class HeldControls;
class LibraryBox;
class ListLinesView;
class ListSurvey;
class PropertiesEditRun;
enum class PropertiesEdit;
struct ListTotals;
}

class Newlib : public platform::Form {
    Q_OBJECT
public:
    explicit Newlib(libedit::EditorLinks links);
    // An open editor opened again works with the links it is handed now.
    void reopen(libedit::EditorLinks links) { m_links = std::move(links); }
    ~Newlib() override;

    enum class Mode {
        NewName = 0,       // a new name typed; no list file written yet
        Existing = 1,      // an existing library is open (or was just renamed)
        NoLibrary = 4,     // nothing chosen
        NewWithList = 5,   // the new library's list file exists; not yet in the index
    };

    // Which library is edited.
    Mode mode() const { return m_mode; }
    // Whether a change of the list is under way: waiting for another
    // writer's lock, or being written.
    bool isWriting() const;
    // Whether a drawing picked is being read for the preview, not shown yet.
    bool isPreviewing() const;
    // Whether a drawing's properties are being edited in the CAD program.
    bool isEditingProperties() const { return m_propertiesEdit != nullptr; }

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

    // Whether the control is greyed (disabled look on its background).
    static bool isGreyed(const QWidget *control);

signals:
    // The master folder chosen with Set Path, opened: in force at once.
    void masterFolderChanged(const library::MasterFolder &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The close box asks what Done asks, so a new library is kept or
    // dropped only as the user answers.
    void closeEvent(QCloseEvent *event) override;

private:
    // ---- controls (their designer names and handlers: nameControls()) ----
    QGroupBox *editFrame, *newLibraryFrame, *renameFrame, *deleteFrame, *pathFrame, *listButtonsFrame,
        *moveFrame, *previewFrame, *propertiesFrame, *closingFrame;
    QLineEdit *newNameBox;
    QLabel *existingLabel;
    libedit::LibraryBox *editBox;
    libedit::LibraryBox *renameBox;
    QLabel *renameToLabel;
    QLineEdit *renameToBox;
    QPushButton *renameButton;
    libedit::LibraryBox *deleteBox;
    QToolButton *deleteButton;
    QToolButton *setPathButton;
    QLabel *addFilesLabel;
    platform::FolderChooser *folderChooser;   // the drive list and folder list
    platform::FileListBox *fileList;
    QToolButton *addButton, *removeButton, *removeAllButton;
    QLabel *labelCaption;
    QLineEdit *labelBox;
    QPushButton *relabelButton;
    QLabel *totalFilesLabel, *totalSizeLabel;
    QLineEdit *totalFilesBox, *totalSizeBox;
    libedit::ListLinesView *drawingList;
    QToolButton *moveUpButton, *moveDownButton;
    DwgThumbnail *thumbnail;
    QToolButton *editPropertiesButton;
    QLineEdit *fileSizeBox;
    QPlainTextEdit *commentsBox, *keywordsBox;
    QToolButton *doneButton, *resetButton, *saveButton;

    // ---- what the user does ----
    // Ways into the modes
    void newNameChanged();
    void editBoxFocused();
    void editBoxTyped();
    void openChosenLibrary();
    void renameChosen();
    void deleteChosen();
    void reset();
    // Picking and previewing
    void filePicked();
    void drawingSelected();
    // The drawing picked at `row` of the list, once `read`.
    void showPickedDrawing(int row, const QString &path, bool keepLabel, const dwg::Details &read);
    // List editing
    void addSelectedFiles();
    void removeSelected();
    void removeAll();
    void moveUp();
    void moveDown();
    void relabelSelected();
    // The index
    void save();
    void done();
    void renameLibrary();
    void deleteLibrary();
    // Elsewhere
    void setMasterFolder();
    void useMasterFolder(const library::MasterFolder &folder);
    void editProperties();
    void propertiesEdited(const QString &drawing, libedit::PropertiesEdit edit);

    // What switches the editing controls on and off (newlib_modes.cpp):
    // each way into a mode, and each pick.
    enum class Switching {
        Load, Reset, NewName, EditBoxFocused, LibraryOpened, RenameChosen, DeleteChosen, FilePicked, LinePicked
    };
    void switchControls(Switching switching);
    // The list shows no drawing (after a Save, a Remove All, a list that
    // could not be read): nothing that acts on a shown drawing is offered.
    void offerNoListEdits();

    void build();
    void nameControls();
    // The list file of the library being edited (none when none).
    library::ListFile editedList() const;

    library::MasterFolder master() const;
    QString nameBeingEdited() const;
    // Library boxes
    void fillLibraryBoxes(const QStringList &names);
    void loadIndex();
    QStringList libraryNames() const;
    // The list shown
    bool loadList(library::ListFile list);
    bool readList(library::ListFile list);
    void showListAfresh();
    void shownLinesGone();
    void clearList();
    void showNoRowPicked();
    void showLines(const library::ListLines &lines);
    void showTotals();
    void surveyed(const libedit::ListTotals &totals);
    void surveyAgain();
    void addToTotal(const QString &path, int sign);
    bool written(const library::ListWrite &result, const library::ListFile &list);
    // A change of the list, made off the window's thread with a copy of the
    // list shown; `shown(made)` then runs on the window's thread, with the
    // list as the change left it, when the change was made. Meanwhile the
    // controls that write or change what is shown are held.
    void writeList(std::function<library::ListWrite(library::ListFile &, const platform::LockWait &)> change,
                   std::function<void()> shown);
    void changeList(library::ListChange change, std::function<void()> shown);
    void holdEdits(bool held);
    // The drawings at `paths` added to the list: shown and counted.
    void showAdded(const QStringList &paths);
    // A second change asked while one is under way: refused, and said.
    bool refuseWhileWriting();
    void selectRow(int row, bool keepLabel);
    void moveSelected(int step);
    // Index changes
    // Save's steps; `saved` runs once the index names the library (at once
    // with no library chosen), not at all when the user was told why not.
    void runSaveSteps(std::function<void()> saved);
    // A change of the libraries (the index, and a list file with it), made
    // off the window's thread, after the list changes asked before it, with
    // what the window showed when the user acted; `made(change)` then runs
    // on the window's thread once the boxes show the index written. The
    // controls that write are held meanwhile, as for a list change; the bar
    // names `subject` while the change waits for another writer's lock.
    void writeLibraries(const QString &subject,
                        std::function<library::LibrariesChange(const platform::LockWait &)> change,
                        std::function<void(const library::LibrariesChange &)> made);
    bool librariesChanged(const library::LibrariesChange &change);
    // The library shown is no longer in the index: `message` says so, and
    // what became of the change; the index is shown afresh.
    void libraryGone(const QString &message);
    void markIndexChanged();
    void clearAfterSave();
    void discardNewLists();
    bool dropAbandonedList(const QString &name);
    int createdListOf(const QString &name, Qt::CaseSensitivity cs) const;
    bool refuseName(const QString &name, const QString &title);
    void refuseLibrary(const QString &name);

    libedit::EditorLinks m_links;
    std::unique_ptr<libedit::DrawingPreview> m_preview;
    Mode m_mode = Mode::NoLibrary;
    bool m_newListMade = false;   // a new library's list was made since the editor was reset: Done asks to save
    qint64 m_totalKb = 0;             // fsize
    libedit::ListSurvey *m_survey;    // adds up fsize for the list shown
    libedit::PropertiesEditRun *m_propertiesEdit = nullptr;   // the properties edit under way, none when none
    platform::LockedWrites *m_writes; // the changes of the list, off the window's thread
    libedit::HeldControls *m_held;    // what a change of the list under way holds
    bool m_giveUpTold = false;        // the close gave up a change and said so
    library::ListFile m_list;         // the list file List1 shows (none when none)
    bool m_keepLabel = false;         // a move keeps the label shown
    // The list files this editor made, not yet in the index: gone at close,
    // beneath the folder each was made in.
    struct CreatedList {
        library::MasterFolder folder;
        QString name;
    };
    std::vector<CreatedList> m_createdLists;
    bool removeCreatedList(const CreatedList &made);
};
