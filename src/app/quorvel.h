#pragma once
// The main window: a frame of ribbon, toggles, placement and openers that
// composes the library browser (drawing list, thumbnail grid, viewer) and
// the insertion engine, and connects their signals. Its controls carry
// their designer names as objectName, so tests find them with findChild.
// What it keeps across its own unload is its Kept state (mainstate.h),
// owned by its form entry.
#include "app/images.h"
#include "app/mainstate.h"
#include "app/ribbon_widgets.h"
#include "browse/drawinglist.h"
#include "browse/librarybrowser.h"
#include "browse/resizer.h"
#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "search/searchhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <array>

class Quorvel : public platform::Form {
    Q_OBJECT
public:
    Quorvel();
    ~Quorvel() override;

    using Kept = MainState;
    // What the window keeps across its unload (platform::kept<Quorvel>()).
    static Kept &kept();
    browse::LibraryBrowser *browser() const { return m_browser; }
    // Writes a key of the per-user settings file's "settings" section; does
    // nothing before start-up has named that file.
    static void writeUserSetting(const QString &key, const QString &value);

    // ---- controls (design names) ----
    // Top-level containers
    QGroupBox *Frame9 = nullptr;
    StatusBar *StatusBar1 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame5 = nullptr;   // never shown
    QGroupBox *Frame2 = nullptr;
    PictureBox *Picture7 = nullptr;   // the ribbon strip

    // Frame1: drawing list
    QPushButton *Command6 = nullptr;    // hidden; Click does nothing
    browse::DrawingListView *List1 = nullptr;
    QPushButton *Command17 = nullptr;   // cancel button (Esc), under List1

    // Frame4: thumbnail grid and Enlarge Mode
    QGroupBox *Frame8 = nullptr;
    QLabel *Labelx = nullptr;
    // DwgThumbnail1 .. DwgThumbnail20; cells[n - 1] is DwgThumbnail<n>.
    std::array<DwgThumbnail *, 20> cells{};
    DwgThumbnail *cell(int n) const { return cells[std::size_t(n - 1)]; }
    // Cell n as a plain widget (objectName "DwgThumbnail<n>"), for code
    // that needs no more than its place and visibility.
    QWidget *cellWidget(int n) const;
    PictureBox *Picture6 = nullptr;
    DwgViewX *DwgViewX1 = nullptr;
    QWidget *viewerWidget() const;
    QTimer *Timer1 = nullptr;   // 10 ms, one tick: restores the placement and shows the window
    QTimer *Timer2 = nullptr;   // never enabled
    browse::Resizer *Resizer1 = nullptr;
    QObject *CommonDialog1 = nullptr;   // not used by the main window

    // Frame2: drawing information
    QPlainTextEdit *Text1 = nullptr;
    const ImageList ImageList1{1};
    const ImageList ImageList2{2};
    const ImageList ImageList3{3};
    const ImageList ImageList4{4};

    // Frame9 / Frame5
    GraphicButton *Command5 = nullptr;   // "&Print Library"
    GraphicButton *Command7 = nullptr;   // "&Print Lib", hidden
    QLabel *Label2 = nullptr;

    // The ribbon (children of Picture7)
    PictureBox *Picture5 = nullptr;    // Main tab
    PictureBox *Picture9 = nullptr;    // Settings tab
    PictureBox *Picture13 = nullptr;   // "Always on top" strip
    PictureBox *Picture8 = nullptr;    // Libraries panel
    PictureBox *Picture3 = nullptr;    // Enlarge Mode Tools panel
    PictureBox *Picture10 = nullptr;   // dark square behind the help icon
    PictureBox *Picture4 = nullptr;    // Insertion Modes panel
    PictureBox *Picture2 = nullptr;    // Search panel
    PictureBox *Picture14 = nullptr;   // Settings panel (hidden at design)
    QLabel *Image1 = nullptr;

    // Libraries panel
    PictureBox *Picture11 = nullptr;   // logo; double-click: About
    GraphicButton *Command2 = nullptr;   // "&Previous"
    QComboBox *Combo1 = nullptr;       // library box
    GraphicButton *Command3 = nullptr;   // "&Next"

    // Enlarge Mode Tools panel
    GraphicButton *Command12 = nullptr;  // Enlarge Mode on/off
    GraphicButton *Command13 = nullptr;  // Pan
    GraphicButton *Command15 = nullptr;  // Zoom Window
    GraphicButton *Command21 = nullptr;  // Zoom Extents
    GraphicButton *Command14 = nullptr;  // Layers
    GraphicButton *Command16 = nullptr;  // Zoom In
    GraphicButton *Command22 = nullptr;  // Zoom Out
    GraphicButton *Command18 = nullptr;  // Batch Print Libraries
    GraphicButton *Command10 = nullptr;  // Print

    // Help
    PictureBox *Picture12 = nullptr;

    // Insertion Modes panel
    GraphicButton *Command11 = nullptr;  // Insert (default button: Enter)
    QRadioButton *Option1 = nullptr;   // "As Block"
    QRadioButton *Option2 = nullptr;   // "As Xref"
    QRadioButton *Option3 = nullptr;   // "Open/Copy"
    QRadioButton *Option4 = nullptr;   // "Add Queue"
    QCheckBox *Check4 = nullptr;       // "&Explode"
    QCheckBox *Check1 = nullptr;       // "AutoScale"
    QLabel *Label1 = nullptr;          // "XYZ:"
    QLineEdit *x = nullptr;            // block scale
    GraphicButton *Command24 = nullptr;  // "&View" (queue), hidden

    // Search panel
    PictureBox *Picture1 = nullptr;    // coloured border of the Search button
    GraphicButton *Command4 = nullptr;   // "&Search"

    // Settings panel
    GraphicButton *Command1 = nullptr;   // "&Library"
    GraphicButton *Command9 = nullptr;   // "&Options"
    GraphicButton *Command8 = nullptr;   // "&My Lib"

    // Always on top
    QCheckBox *Check2 = nullptr;

    // The button Enter clicks (Command11 at load; the batch print window's
    // Close makes it Command6). Null: Enter does nothing.
    QAbstractButton *defaultButton() const { return m_default; }
    void setDefaultButton(QAbstractButton *b) { m_default = b; }

    // The bold caption that marks the selected insert mode.
    static void setBold(QWidget *w, bool on);
    // Gives a graphical button or picture box image `index` of `list`.
    static void setPicture(QWidget *control, const ImageList &list, int index);
    // "list:index" of the image a button or picture box shows ("3:15").
    static QString pictureTag(const QWidget *control);

    // ---- form events ----
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void Form_Terminate() override;
    void Form_Resize();

public slots:
    // ---- start-up, placement, ribbon, toggles, insert modes ----
    void Timer1_Timer();
    void Command17_Click();
    void Picture5_Click();
    void Picture9_Click();
    void Check1_Click();
    void Check2_Click();
    void Check4_Click();
    void Picture13_Click();
    void x_KeyUp();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Command24_Click();

    // --- browsing ---
    // Library box pick: the list and the first page of the chosen library.
    void Combo1_Click();
    // Start-up's load of the library used last; false when its list cannot
    // be read (start-up then shows no library).
    bool loadListAtStartUp();
    void Command10_Click();   // Print
    // The grid's own layout once the resizer has scaled the window.
    void Resizer1_AfterResize();

    // --- insertion ---
    // Insert button: the insertion engine on the selected drawing.
    void Command11_Click();
    // The insertion engine on `path` with this window's options, with the
    // queue messages worded as `queueTexts`.
    void insertDrawing(const QString &path, const insert::QueueTexts &queueTexts);
    // A cell's double-click (or the list's, through cell `cell`).
    void insertFromCell(const QString &path, int cell);
    // The insertion options this window shares with the options dialog.
    insert::Options &insertOptions() { return kept().options; }
    // Where this window's xref and open inserts are handed over (none: those
    // modes end once the CAD program is reached).
    void setHandOver(insert::HandoverHandler handler) { m_handOver = std::move(handler); }

    // --- window-opening buttons (openers.cpp) ---
    void wireOpeners();
    // Search: the search window with the library shown here.
    void openSearch();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wire();
    void wireBrowser();
    void showEnlargeMode(bool on);
    void setTotalFiles(int count);
    void buildFrames();
    void buildGrid();
    void buildRibbon();
    void buildLibrariesPanel();
    void buildToolsPanel();
    void buildInsertPanel();
    void buildSearchAndSettings();
    void setupHover();
    void hover(QObject *source);
    void applyInsertMode(int mode);
    void selectTab(int ribSet);
    void showTabPictures(int ribSet);
    QRadioButton *modeButton(int mode) const;   // 0 As Block .. 3 Add Queue
    search::Host searchHost();
    static QRect placementFromStore();
    bool pairFor(const QString &name, int &list, int &normal, int &highlighted) const;
    void zoomViewerExtents();
    void scaleFonts();
    void fitLabelx();
    void stackControls();
    void unloadForm(const char *className);
    void readSharedOptions(const QString &shared);
    void prepareUserIni();
    int restoreUserOptions();
    void loadLastLibrary(bool lastWasEmpty);
    void setViewerFontPath(const QString &folder);

    void syncInsertOptions();

    browse::LibraryBrowser *m_browser = nullptr;
    QAbstractButton *m_default = nullptr;
    insert::HandoverHandler m_handOver;
    // Design point sizes of the controls; type follows the window's size.
    QList<QPair<QPointer<QWidget>, qreal>> m_designFonts;
};
