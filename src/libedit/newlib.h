#pragma once
// The library editor "Library Editor": makes a new library, opens an
// existing one to add, remove, relabel and reorder its drawings, renames and
// deletes libraries, edits a drawing's stored properties through the CAD
// program and opens the master-folder dialog.
//
// Which library is edited is the mode (`Mode`): none chosen, a new name being
// typed, a new library whose list file exists but which is not yet in the
// index, or an existing library. Each way into a mode switches the editing
// controls on and off by a table of its own.
//
// Every list change reaches the list file at once through a checked atomic
// rewrite (liblist.h); every index change goes through the locked index
// rewrite (libindex.h), file operation first, boxes last.
#include "libedit/editorlinks.h"
#include "platform/forms.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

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
class ListBox;
} // namespace platform

namespace libedit {
class DrawingPreview;
class LibraryBox;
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

    // ---- controls (objectNames: the designer names, see nameControls()) ----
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
    platform::ListBox *drawingList;
    QToolButton *moveUpButton, *moveDownButton;
    DwgThumbnail *thumbnail;
    QToolButton *editPropertiesButton;
    QLineEdit *fileSizeBox;
    QPlainTextEdit *commentsBox, *keywordsBox;
    QToolButton *doneButton, *resetButton, *saveButton;

    // ---- state ----
    Mode mode() const { return m_mode; }
    bool drawingsAddedToNewLibrary() const { return m_savemode; }
    // The list file of the library being edited ("" when none).
    QString editedListFile() const;

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

    // Whether the control is greyed (disabled look on its background).
    static bool isGreyed(const QWidget *control);

public slots:
    // Ways into the modes
    void newNameChanged();        // Text1_Change
    void editBoxFocused();        // Combo2_GotFocus
    void editBoxTyped();          // Combo2_Change
    void openChosenLibrary();     // Combo2_Click
    void renameChosen();          // Combo1_Click
    void deleteChosen();          // Combo3_Click
    void reset();                 // Command8_Click
    // Picking and previewing
    void filePicked();            // File1_Click
    void drawingSelected();       // List1_Click
    // List editing
    void addSelectedFiles();      // Command1_Click
    void removeSelected();        // Command2_Click
    void removeAll();             // Command3_Click
    void moveUp();                // Command7_Click
    void moveDown();              // Command10_Click
    void relabelSelected();       // Command5_Click
    // The index
    void save();                  // Command9_Click
    void done();                  // Command11_Click
    void renameLibrary();         // Command4_Click
    void deleteLibrary();         // Command6_Click
    // Elsewhere
    void setMasterFolder();       // Command14_Click
    void editProperties();        // Command12_Click

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The close box asks what Done asks, so a new library is kept or
    // dropped only as the user answers.
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Look { On, Off, OnKeep, OffKeep, Grey };
    using Switch = std::pair<QWidget *, Look>;
    static void apply(std::initializer_list<Switch> table);
    static void setGrey(QWidget *control, bool grey);

    void build();
    void nameControls();
    void wire();
    void switchEditingOff();

    library::MasterFolder master() const;
    QString nameBeingEdited() const;
    // Library boxes
    void fillLibraryBoxes(const QStringList &names);
    QStringList libraryNames() const;
    // The list shown
    void loadList(const QString &listFile);
    void showLines(const QStringList &lines);
    void showTotals(qint64 count);
    bool writeList(const QStringList &lines);
    void selectRow(int row, bool keepLabel);
    void moveSelected(int step);
    // Index changes
    bool runSaveSteps();
    bool changeIndex(const std::function<bool(QStringList &, QString *)> &change);
    bool indexChanged(const std::optional<QStringList> &written, const QString &error, const QString &title);
    bool indexNames(const QString &listFile) const;
    void libraryGone(const QString &listFile);
    void markIndexChanged();
    void clearAfterSave();
    void discardNewLists();
    bool refuseName(const QString &name, const QString &title);
    void refuseLibrary(const QString &name);

    libedit::EditorLinks m_links;
    std::unique_ptr<libedit::DrawingPreview> m_preview;
    Mode m_mode = Mode::NoLibrary;
    bool m_savemode = false;
    qint64 m_totalKb = 0;             // fsize
    QString m_listFile;               // the list file List1 shows ("" when none)
    QStringList m_lines;              // the lines List1 shows, as the file holds them
    bool m_keepLabel = false;         // a move keeps the label shown
    QSet<QString> m_createdLists;     // list files this editor made, not yet in the index: gone at close
};
