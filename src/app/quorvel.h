#pragma once
// The main window: a frame that composes its parts (the ribbon with its
// panels, the library browser with the drawing list, grid and viewer, the
// print frames, the status bar), each of which builds, names and lays out
// its own controls and reports by signals, and the parts that work across
// them (the hover pictures, the type by the window's size, the keys);
// it connects their signals to its toggles, placement, openers and the
// insertion engine. Every control carries its designer name as objectName,
// so tests find it with findChild.
// What it keeps across its own unload is its MainState (mainstate.h),
// owned by its form entry and handed to it as it is made.
#include "app/images.h"
#include "app/librarybox.h"
#include "app/mainstate.h"
#include "app/ribbonstrip.h"
#include "app/ribbon_widgets.h"
#include "app/ribbonhover.h"
#include "app/typescale.h"
#include "app/windowframes.h"
#include "browse/drawinglist.h"
#include "browse/librarybrowser.h"
#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "insert/insertpanel.h"
#include "insert/recordsbar.h"
#include "jobs/jobs.h"
#include "platform/dialogkeys.h"
#include "platform/dropdownbox.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "platform/resizer.h"
#include "search/searchhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <array>
#include <optional>
#include <vector>

class Quorvel : public platform::Form {
    Q_OBJECT
public:
    // `state`: what the window keeps across its unload, handed in by its
    // form entry, which owns it; `jobs`: the program's, for its work that
    // waits.
    using Kept = MainState;
    Quorvel(MainState &state, jobs::Jobs &jobs);
    // Asked for again while loaded: it has the program's jobs already.
    void reopen(jobs::Jobs &) {}
    ~Quorvel() override;

    // What the window keeps, as it stands.
    const MainState &state() const { return m_state; }
    // The insertion options (the options dialog's Ok changes some).
    insert::Options &insertOptions() { return m_state.options; }
    // The library browser the window composes, and its grid's cell n
    // (objectName "DwgThumbnail<n>") as a plain widget.
    browse::LibraryBrowser *browser() const { return m_browser; }
    QWidget *cellWidget(int n) const;
    // `window` opened over this window, which is hidden while it is up and
    // given back as it closes: shown, pinned when "Always on top" is set,
    // and resized from its design size again.
    void openOverThis(platform::Form *window);
    // The button Enter clicks (insertButton at load; the batch print window's
    // Close makes it hiddenButton). Null: Enter does nothing.
    void setDefaultButton(QAbstractButton *b) { m_keys->setDefaultButton(b); }

    // ---- form events ----
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void Form_Terminate() override;

public slots:
    void showSettingsTab();   // Picture9_Click
    // View: the queue window over the disabled main window.
    void viewQueue();   // Command24_Click

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // ---- handlers of what the parts report ----
    void closeWindow();
    void onTopChanged(bool onTop);
    // The settings files' options take effect: at start-up as the files hold
    // them, after the options dialog's Ok as it stored them; one routine for
    // both, so an option reaches this window one way.
    void applyOptions(const platform::OptionValues &values);
    // What the search window's Close hands back: its mode and AutoScale,
    // taken as the user's clicks on this window's panel.
    void takeSearchOptions(insert::Mode mode, bool autoScale);
    // Library box pick: the list and the first page of the chosen library.
    void libraryPicked(const browse::Library &library, const QString &name);
    // Start-up's load of the library used last; false when its list cannot
    // be read (start-up then shows no library).
    bool loadListAtStartUp();
    void printDrawing();   // Print
    // The grid's own layout once the resizer has scaled the window.
    void layOutGrid();
    // Insert button: the insertion engine on the selected drawing.
    void insertSelected();
    // The insertion engine on `path` with this window's options, with the
    // queue messages worded as `queueTexts`.
    void insertDrawing(const QString &path, const insert::QueueTexts &queueTexts);
    // A cell's double-click (or the list's, through cell `cell`).
    void insertFromCell(const QString &path, int cell);
    // Search: the search window with the library shown here.
    void openSearch();
    // Options: the options dialog over this window.
    void openOptions();
    // The help at its contents, pinned while "Always on top" is set.
    void showHelp() const;
    void restoreDesignSize();
    void Form_Resize();

    void wire();
    void wireBrowser();
    void wireOpeners();
    // A click on a tool of the Enlarge Mode Tools panel.
    void useTool(ToolsPanel::Tool tool);
    void setTotalFiles(int count);
    void buildParts();
    void composeParts();
    void selectTab(RibbonTab tab);
    search::Host searchHost();
    // What the xref, open-and-copy and queue dialogs are given of this
    // window (quorvel_dialogs.cpp), and its hand-over to them.
    dialogs::Host dialogHost() const;
    void linkDialogs();
    static QRect placementFromStore();
    void stackControls();
    // Start-up's steps (quorvel_startup.cpp).
    platform::AppValues openMasterFolder();
    void enableSettingsButtons(bool on);
    bool findUserFolder();
    void prepareUserFiles();
    void prepareUserIni();
    std::optional<insert::Mode> showStoredChoices(const platform::UserValues &stored);
    void loadLastLibrary(const platform::UserValues &stored);
    void showRestoredMode(std::optional<insert::Mode> mode);
    void showPlaced();

    // ---- the window's parts, each doing one job ----
    MainState &m_state;
    jobs::Jobs &m_jobs;
    // Each builds its own controls, in this order (buildParts()).
    PrintFrame *m_printFrame = nullptr;
    StatusBar *m_status = nullptr;
    browse::LibraryBrowser *m_browser = nullptr;
    KeyButtons *m_keyButtons = nullptr;
    HiddenFrame *m_hiddenFrame = nullptr;
    Ribbon *m_ribbon = nullptr;
    insert::RecordsBar *m_recordsBar = nullptr;   // shown while an insert's record waits
    // Across the others, once they are built.
    platform::Resizer *m_resizer = nullptr;
    RibbonHover *m_hover = nullptr;
    TypeScale *m_type = nullptr;
    platform::DialogKeys *m_keys = nullptr;
    // Where this window's xref and open inserts are handed over.
    insert::HandoverHandler m_handOver;
};
