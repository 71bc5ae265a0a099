#pragma once
// The personal library window "MyLib": the user fills a list of their own
// from the shared libraries (several drawings at once) or, when the
// administrator allows it, from any drawing file; removes one entry or all;
// relabels an entry; previews a drawing of either list. Every change is
// written to the personal list at once, so Ok and Cancel only close. A
// write waiting for another writer's lock waits off the window's thread.
#include "libedit/mylib_window.h"
#include "library/listchange.h"
#include "library/listfile.h"

#include <functional>

class DwgThumbnail;
namespace dwg {
class DetailsReader;
struct Details;
}
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QToolButton;
namespace platform {
class ListBox;
class LockedWrites;
struct LockWait;
}
namespace libedit {
class ListPathsModel;
}

class MyLib : public libedit::UserWindow {
    Q_OBJECT
public:
    explicit MyLib(const libedit::LibraryContext &context);

    void Form_Load() override;
    // Whether a change of the personal list is asked and not yet made or said.
    bool isWriting() const;
    // Whether a drawing picked is being read, not shown yet.
    bool isPreviewing() const;

private:
    void chooseLibrary();
    void addSelected();
    void addFromFile();
    void removeSelected();
    void relabelSelected();
    void clearList();
    void previewPersonal(int row);
    void previewLibrary(int row);
    void closeWindow();

    void build();
    void nameControls();
    // Shows the library chosen; a list that cannot be read is told (one
    // that is missing only when `tellMissing`).
    void fillLibrary(bool tellMissing);
    void refillPersonal();
    // Whether a change of the personal list was made; said when not.
    bool personalWritten(const library::ListWrite &result);
    // Makes `change` to the personal list as read now, off the window's
    // thread; `shown` follows once it is made. Meanwhile no other change is
    // offered.
    void writePersonal(std::function<library::ListWrite(library::ListFile &, const platform::LockWait &)> change,
                       std::function<void()> shown);
    void changePersonal(library::ListChange change, std::function<void()> shown);
    void holdEdits(bool held);
    // Reads the personal list as it stands on disk; false (said) when unreadable.
    bool readPersonal();
    void appendDrawings(const QStringList &drawings);
    void preview(const QString &path);
    void showDrawing(const dwg::Details &read);
    void setLabelLook(bool personal);
    void reportUnreadable();
    bool makePersonalIfAbsent();

    // ---- controls; objectName = designer name (table in mylib.cpp) ----
    QComboBox *libraryBox;              // the shared libraries
    QLineEdit *userNameBox;
    QLabel *picture;
    QListView *libraryDrawings;           // the chosen library's drawings, multi-select
    QToolButton *addButton;
    QToolButton *removeButton;
    QToolButton *removeAllButton;
    QToolButton *relabelButton;
    QLineEdit *labelBox;                // label of the selected personal entry
    platform::ListBox *personalDrawings;  // the personal list
    DwgThumbnail *thumbnail;
    QLineEdit *keywordsBox;
    QPlainTextEdit *commentsBox;
    QToolButton *browseButton;          // add any drawing file
    QToolButton *okButton;
    QToolButton *cancelButton;
    QToolButton *helpButton;

    libedit::ListPathsModel *m_libraryPaths;   // what libraryDrawings shows
    library::ListFile m_library;          // the library List2 shows
    library::ListFile m_personal;         // the user's own list
    library::ListLines m_personalLines;   // the version of it List1 shows
    QList<QGroupBox *> m_frames;
    platform::LockedWrites *m_writes;     // the changes of the personal list
    dwg::DetailsReader *m_details;        // the drawing picked, read off the window's thread
};
