#pragma once
// The search window "Search Detail/Symbol": up to six keywords searched in
// one library or in every library of the index, a live list of the drawings
// found, a preview of the one picked, and its insertion in the window's own
// insert mode, chosen on its own insert panel. It hides the main window
// while it is open; closed with Close, it reports the mode and AutoScale
// the user keeps, for the main window to take.
//
// Each control's objectName is its design name (Command11, List1, ...),
// set from the one table in search_names.cpp.
#include "dwg/detailsreader.h"
#include "insert/insertpanel.h"
#include "filecore/filefault.h"
#include "platform/forms.h"
#include "settings/usersettings.h"
#include "search/keywords.h"
#include "search/scan.h"
#include "search/searchhost.h"

#include <QHash>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class DwgThumbnail;
class DwgViewX;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace platform {
class Animation;
class ListBox;
class Resizer;
}

namespace search {
class LibraryBox;

// What the window keeps across its own unload: the stored keywords read so
// far, so a search repeated in a later opening reads no drawing again; the
// option choices the per-user settings file could not take, which the user
// was told last until Quorvel ends (key -> value).
struct KeptState {
    std::shared_ptr<KeywordShelf> storedKeywords = std::make_shared<KeywordShelf>();
    QHash<QString, QString> unsavedSettings;
};
} // namespace search

class Search : public platform::Form {
    Q_OBJECT
public:
    explicit Search(search::Host host);
    // An open search window opened again works for the host it is handed
    // now, and its library box lists the index as it is now; the text it
    // shows, and what else the window shows, stay.
    void reopen(search::Host host);
    ~Search() override;

    // What the window keeps across its unload (platform::kept<Search>()).
    using Kept = search::KeptState;

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

    // ---- state ----
    bool searchAll() const { return m_searchAll; }
    bool enlarged() const { return m_enlarged; }
    // A search is under way (its results still coming in).
    bool searching() const { return m_scan != nullptr; }
    // The insert mode chosen here.
    insert::Mode insertMode() const;

    // Search (its button, Enter): the keywords over the library chosen or
    // over all of them, the results listed as they are found. Returns once
    // the search is under way; searchEnded() tells its end.
    void startSearch();

    // Tests: called each time the window has shown what a search sent,
    // numbered from 1; with `everyLine` the search sends after every line
    // and takes the next once the window has shown it.
    void setReportHook(std::function<void(int)> hook, bool everyLine = false)
    {
        m_reportHook = std::move(hook);
        m_reportEveryLine = everyLine;
    }

    // Tests: called on the reading thread before the result picked is read
    // for its preview (a share that has not answered yet).
    void setBeforePreviewRead(dwg::DetailsReader::BeforeRead hook) { m_details->setBeforeRead(std::move(hook)); }
    // Whether the preview of the result picked waits for its read.
    bool previewAwaited() const { return m_details->pending().has_value(); }

    // The size text of a file of `bytes`: kilobytes, halves to the even one.
    static QString kilobytes(qint64 bytes);

signals:
    // A search has ended: it finished, or Stop, Clear or the window's
    // unloading ended it.
    void searchEnded();
    // The preview waited for (previewAwaited()) is shown.
    void previewShown();
    // Close: the insert mode the user keeps (the queue mode too, which is
    // never stored here) and the stored AutoScale.
    void optionsKept(insert::Mode mode, bool autoScale);

private:
    // ---- controls (designer names and handlers: search_names.cpp) ----
    QGroupBox *librariesFrame = nullptr;
    search::LibraryBox *libraryBox = nullptr;
    QCheckBox *allLibrariesBox = nullptr;   // "Search All Libraries"
    QFrame *animationFrame = nullptr;
    platform::Animation *animation = nullptr;   // plays while a search runs
    QLabel *keywordsLabel = nullptr;
    std::array<QLineEdit *, 6> keywordBoxes{};   // keywords 1 to 6
    QLabel *resultsLabel = nullptr;
    platform::ListBox *resultList = nullptr;
    QLabel *foundLabel = nullptr;
    QLineEdit *foundCount = nullptr;
    QGroupBox *progressFrame = nullptr;
    QLabel *libraryLabel = nullptr;
    QLineEdit *scannedLibrary = nullptr;
    QLabel *scanningLabel = nullptr;
    QLineEdit *scannedDrawing = nullptr;
    QGroupBox *searchButtonsFrame = nullptr;
    QToolButton *searchButton = nullptr;
    QToolButton *clearButton = nullptr;   // "&Stop!" while a search runs
    QGroupBox *previewFrame = nullptr;
    DwgViewX *viewer = nullptr;   // the enlarged preview
    DwgThumbnail *thumbnail = nullptr;
    QToolButton *enlargeButton = nullptr;
    QToolButton *previewButton = nullptr;
    QGroupBox *descriptionFrame = nullptr;
    QLabel *sizeLabel = nullptr;
    QLineEdit *sizeText = nullptr;
    QLabel *storedKeywordsLabel = nullptr;
    QLineEdit *storedKeywordsText = nullptr;
    QPlainTextEdit *description = nullptr;
    // The mode buttons and Explode (Frame6), AutoScale and the typed scale (Frame7).
    insert::InsertPanel *optionsPanel = nullptr;
    QGroupBox *windowButtonsFrame = nullptr;
    QToolButton *insertButton = nullptr;
    QToolButton *closeButton = nullptr;
    QToolButton *helpButton = nullptr;
    QGroupBox *logoFrame = nullptr;
    QLabel *logo = nullptr;
    platform::Resizer *resizer = nullptr;

    // ---- handlers ----
    void stopOrClear();   // Stop while a search runs, Clear after
    void closeWithOptions();
    void showHelp();
    void allLibrariesToggled();
    // Preview of the selected result; Enlarge and Preview. Each shows at
    // once what it can, and the drawing once read on the preview's thread.
    void showSelectedResult();
    void enlargePreview();
    void thumbnailPreview();
    // Reads the selected result's picture for the viewer (`enlarged`) or the
    // thumbnail, with what the result's own read still waits for.
    void readPreview(bool enlarged);
    void onPreviewRead(const dwg::Details &details);
    // The picture read, in the viewer or the thumbnail as it was asked for;
    // false when it cannot be shown.
    bool showPicture(const dwg::Details &details);
    void showDetails(const dwg::Details &details);
    // The Insert button follows the mode chosen.
    void showInsertButton(insert::Mode mode);
    // Insert button and double-click on a result.
    void insertSelected();
    void insertDoubleClicked();

    void insertResult(bool doubleClick);
    void handOver(const insert::Handover &handover, std::function<void(bool opened)> opened);
    // Around a message box or the xref dialog: unpinned before, pinned
    // again after as "Always on top" says.
    insert::MessageHooks unpinned();
    void build();
    void placeControls();
    void nameControls();
    void wire();
    static insert::PanelLook optionsLook();
    void restoreOptions();
    void enableControls();
    void setPicture(QToolButton *button, int image);
    void setFoundBackground(bool windowColour);
    void emptyPreview();
    void endOfSearch(int count);
    // The search under way has ended by itself, or was stopped.
    void scanEnded(search::Scan::End end);
    // Lets the search under way go: nothing more of it is shown.
    void dropSearch();
    void letGo(search::Scan *scan);
    QList<search::Library> readableIndexLibraries();
    void tellListFailed(const QString &listFile, platform::FileFault why);
    void tellLibraryRefused(const QString &name);
    void tellNotSearched(QString prompt, const QString &title);
    int message(const QString &prompt, int buttons, const QString &title);
    void pinAgain();
    void showPreviewError(const QString &path);
    QString selectedResult() const;
    QStringList keywords() const;
    platform::UserSettings userSettings() const;

    search::Host m_host;
    // The search under way; none between searches.
    std::unique_ptr<search::Scan> m_scan;
    int m_found = 0;   // drawings it has listed
    std::function<void(int)> m_reportHook;
    bool m_reportEveryLine = false;
    dwg::DetailsReader *m_details;
    bool m_searchAll = false;
    bool m_enlarged = false;
};
