#pragma once
// The personal library window "MyLib": the user fills a list of their own
// from the shared libraries (several drawings at once) or, when the
// administrator allows it, from any drawing file; removes one entry or all;
// relabels an entry; previews a drawing of either list. Every change is
// written to the personal list at once, so Ok and Cancel only close.
#include "libedit/mylib_window.h"

class DwgThumbnail;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QToolButton;
namespace platform {
class ListBox;
}
namespace libedit {
class ListPathsModel;
}

class MyLib : public libedit::UserWindow {
    Q_OBJECT
public:
    explicit MyLib(const libedit::LibraryContext &context);

    void Form_Load() override;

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

    // The library that List2 shows (its list file), "" when none.
    QString shownLibrary() const { return m_library; }

public slots:
    void chooseLibrary();
    void addSelected();
    void addFromFile();
    void removeSelected();
    void relabelSelected();
    void clearList();
    void previewPersonal(int row);
    void previewLibrary(int row);
    void closeWindow();

private:
    void build();
    void nameControls();
    void wire();
    void fillLibrary(const QString &listFile);
    void refillPersonal();
    // Writes `lines` over the personal list when it still holds `expected`.
    bool rewritePersonal(const QStringList &expected, const QStringList &lines);
    // The personal list as it stands on disk; false (said) when unreadable.
    bool readPersonal(QStringList &lines);
    void appendDrawings(const QStringList &drawings);
    void preview(const QString &path);
    void setLabelLook(bool personal);
    void reportUnreadable();
    bool makePersonalIfAbsent();

    libedit::ListPathsModel *m_libraryPaths;   // what libraryDrawings shows
    QString m_library;
    QStringList m_lines;   // the personal list's lines as List1 shows them
    QList<QGroupBox *> m_frames;
};
