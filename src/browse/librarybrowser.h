#pragma once
// The library browser: loading a library, the drawing list, the twenty
// cells, paging, cell selection and the enlarged viewer. It builds its
// controls at their design places in the window that holds it, drives
// them and reports what the user chose by signals.
#include "browse/gestureclock.h"
#include "browse/pagepreviews.h"
#include "browse/paging.h"
#include "dwg/detailsreader.h"
#include "library/listfile.h"
#include "library/masterfolder.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class DwgThumbnail;
class DwgViewX;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace browse {

class DrawingListView;
class FirstUseWarmup;

// The controls the browser builds in its window and drives (its cells are
// its Cell records').
struct BrowserWidgets {
    QGroupBox *grid = nullptr;             // holds the cells; its title is the page caption
    DrawingListView *drawingList = nullptr;
    QPlainTextEdit *drawingInfo = nullptr; // the selected drawing's name and comments
    QLabel *emptyHint = nullptr;           // shown in the grid when no library is loaded
    QWidget *enlargeFrame = nullptr;       // lies over the cells in Enlarge Mode
    DwgViewX *viewer = nullptr;            // the selected drawing, enlarged
    // In the viewer's place, over it: the placeholder, shown while the
    // viewer cannot show the selected drawing, as its cell shows it.
    DwgThumbnail *viewerPlaceholder = nullptr;
};

// The window's buttons the browser drives: the page buttons and Enlarge Mode's.
struct PageButtons {
    QAbstractButton *previous = nullptr;
    QAbstractButton *next = nullptr;
    QAbstractButton *enlarge = nullptr;
};

// A library to load: its name as the library box shows it and its list file
// (none for a name no list file may be made of).
struct Library {
    QString name;
    library::ListFile file;
    bool personal = false;   // the user's own library (its own message when missing)
    QString user;            // the user's name, for that message
    // The master folder whose index named it when it was picked; none for
    // the personal library and a name the index did not hold. A list found
    // gone is then told as a library the index no longer names, where the
    // index no longer names it.
    library::MasterFolder listedIn;
};

// "failed.dwg" in the application folder: what a cell shows for a drawing
// it cannot show.
QString placeholderPath();

class LibraryBrowser : public QObject {
    Q_OBJECT
public:
    // Its controls are made in `window`; its reads are jobs of `jobs`;
    // `now` times the user's gestures against the refreshes they did not
    // ask for; `beforeRead` is called before each drawing is read (a page's
    // previews, the selected drawing's details) and before each gesture's
    // look at the list (with the list's path), on the reading thread.
    LibraryBrowser(QWidget *window, jobs::Jobs &jobs, GestureClock now, PagePreviews::BeforeRead beforeRead = {});
    // The window's page and Enlarge Mode buttons, which the browser enables
    // and a press on which begins a gesture; made after the browser's own
    // controls, which come before them in the keyboard's order.
    void drivePageButtons(const PageButtons &buttons);

    // Its controls the window works with: the viewer (its tools, Print, the
    // font folder), the prompt (its type fits its box), cell `n`
    // (DwgThumbnail<n>) and the frames the pointer crosses.
    DwgViewX *viewer() const { return m_w.viewer; }
    QLabel *emptyHint() const { return m_w.emptyHint; }
    QWidget *cell(int n) const;
    QWidget *listFrame() const;
    QWidget *gridFrame() const;
    QWidget *enlargeFrame() const { return m_w.enlargeFrame; }
    QWidget *infoFrame() const;
    // The drawing list takes the keyboard (at start-up: so Enter presses Insert).
    void focusList();
    // Neither the prompt nor the viewer shows until a library is shown or
    // found missing.
    void hideUntilLoaded();

    // The library box's pick: the list and the first page of `library`, or
    // a message and an empty grid when its list is missing or empty.
    void pick(const Library &library);
    // Start-up's load of the library used last; false when its list cannot
    // be read (nothing changed then).
    bool loadAtStartUp(const Library &library);
    // No library: no cells, the hint in the grid.
    void showNoLibrary();
    // Pays ahead, while the window waits for the user after start-up, what
    // a process pays the first time it shows a library (FirstUseWarmup).
    void warmUpWhenIdle();

    // A page turn: the list is looked at as a job, and the page turns (or
    // the selection steps, in Enlarge Mode) once the look is back.
    void previous();
    void next();
    void toggleEnlargeMode();
    // Selects cell `cell` (1 to 20) as its press does: a gesture begins on
    // the drawing it shows.
    void selectCell(int cell);
    // A mouse press on `control`, or a key other than Enter pressed there,
    // begins a gesture that acts on what the window shows now: for the
    // controls that act on the selected drawing (Insert, Print). An Enter,
    // or a click made by a shortcut, belongs to the gesture before it.
    void watchForPresses(QWidget *control);
    // The selected drawing, to be inserted or printed: "" when none is
    // selected; none when the gesture is spent, or the list no longer holds
    // the drawing where it was shown (the library is then shown afresh, or
    // the user told why the list cannot be read).
    std::optional<QString> selectionToSend();
    // Lays the cells out in the grid after a resize.
    void layOutCells();

    QString libraryFile() const { return m_library.file.path(); }
    QString selectedDrawing() const { return m_selected.path; }
    // The drawing cell `cell` shows ("" when it shows none, or its preview
    // is still to come; the placeholder path when its drawing could not be
    // shown).
    QString cellDrawing(int cell) const;
    // Whether cells of the page shown still wait for their previews: a page
    // shows its names at once and each preview as it is read (start-up's
    // first page once the window has been painted).
    bool previewsAwaited() const;
    // Whether what is shown of the selected drawing (its text, its picture
    // in Enlarge Mode) waits for its read: a selection shows at once, and
    // its drawing once read.
    bool selectionAwaited() const { return m_details->pending().has_value(); }
    // Whether a gesture waits for its look at the list.
    bool gestureAwaited() const { return !m_looks.empty(); }
    bool enlargeMode() const { return m_page.enlarged; }
    int pageCount() const { return int(m_page.pageCount); }
    int pageShown() const { return int(m_page.page); }
    int selectedCell() const { return m_page.selectedCell; }
    int firstLineShown() const { return m_page.start; }   // the list line cell 1 shows
    // The decoded previews its cells, its viewer and its reads keep.
    dwg::PreviewCache &previewCache() const { return *m_previewCache; }

signals:
    void drawingSelected(const QString &path);
    // A cell's double-click (or the drawing list's, through cells 1 to 3):
    // `path` is the drawing to insert: the one the cell's list line names
    // (whether or not the cell could show it), or the one selected in the
    // list; the list still holds it where it was shown.
    void drawingActivated(const QString &path, int cell);
    void totalChanged(int drawings);
    void enlargeModeChanged(bool on);
    // The user acts on the library shown (a cell, the drawing list,
    // Previous, Next) and its list is about to be looked at again for a
    // change: the holder of the library box looks at the index now.
    void checkingForChanges();
    // The last preview the page shown waited for is shown.
    void pagePreviewsShown();
    // What warmUpWhenIdle() paid ahead is paid: start-up's work is done.
    void warmedUp();
    // What the selection waited for (selectionAwaited()) is shown.
    void selectionShown();
    // A gesture's look at the list came back and the gesture went on (or
    // was spent).
    void gestureAnswered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A drawing as the window showed it: its path, read from entry `entry`
    // of the version `from` of the list, whose bytes were `bytes`.
    struct Shown {
        QString path;
        library::ListLines from;
        int entry = -1;
        QByteArray bytes;   // none for a line too long to be read whole
    };
    struct Cell {
        DwgThumbnail *view = nullptr;
        Shown listed;             // the drawing its list line names
        bool placeholder = false; // its drawing could not be shown
        bool awaited = false;     // empty until its preview is read
        quint64 ticket = 0;       // its latest preview read; an older one is not shown
        // What it shows: its drawing, or the placeholder in its place.
        QString shown() const;
    };
    // The user's gesture in progress: a press begins one, and what follows
    // the press (its double-click, an Enter) belongs to it and acts on what
    // the window showed as it began.
    struct Gesture {
        int cell = 0;        // the cell pressed (0: none)
        Shown drawing;       // what that cell showed then
        bool spent = false;  // a step of it found the list changed
        // Begun just after a refresh the user did not ask for: its every
        // press, release and double-click is kept from the control.
        bool withheld = false;
    };
    // How the library is shown afresh when a drawing is no longer where it
    // was shown: at once, or once the control whose event found it is done
    // with the event.
    enum class Afresh { Now, AfterEvent };

    void build(QWidget *window);
    void wire();
    void onListRowChanged(int row);
    void onListActivated();
    void onCellActivated(int cell);
    void onListFocusOut();
    void chooseCell(int cell);
    void beginGesture();
    // Ends the gesture; false when it was spent, and what ends it acts on
    // nothing (the user is told why).
    bool endGesture();
    // Whether `event`, on a control that acts on a drawing, is kept from
    // it: a press or a key other than Enter begins a gesture, and a gesture
    // begun withheld keeps every step of it.
    bool withholds(const QEvent *event);
    // Whether the library was shown afresh unasked within the last second:
    // what the refresh put under the pointer cannot have been read yet.
    bool refreshedJustNow() const;
    // The drawing text says that nothing was done, and why.
    void tellShownAfresh();
    // The notice taken away, the drawing's own text left.
    void forgetShownAfresh();
    static QString shownAfreshNotice();
    // Entry `entry` of `lines` as the window shows it.
    static Shown shownAt(const library::ListLines &lines, int entry);
    // Whether the list still holds `drawing` where it was shown: the file is
    // still the version read then, and its line the bytes read then. When
    // not, the library is shown afresh (`afresh`) or, when the list cannot
    // be read, the user is told.
    bool stillShown(const Shown &drawing, Afresh afresh);

    // Cells and page
    void showCells();
    void hideCellsFrom(int first);
    void emptyCells();
    void highlightCell(int selected);   // 0: none
    void giveCell(int cell, const library::ListLines &lines, int entry);
    // Cell `cell` shows the drawing its list line names (or the placeholder),
    // its preview read on a reading thread: the picture kept from
    // an earlier read is shown at once (and the file looked at again there),
    // any other once it is read, the cell empty meanwhile.
    void readListed(int cell);
    void onPreviewRead(const PreviewRequest &request, const dwg::LoadedPreview &loaded);
    // The selected drawing (shown in cell `cell`), read on a reading thread:
    // its text, its cell's preview if still to come and, in Enlarge Mode,
    // its picture in the viewer show once read.
    void readSelected(int cell);
    void onDetailsRead(const dwg::Details &details);
    // The text names the drawing read and gives its comments, or says why a
    // placeholder stands in for it (`shown`: the viewer could show it).
    void tellDetails(const dwg::Details &details, bool shown);
    // Cell `cell`, still waiting for its preview, shows the one read with
    // the selection.
    void showAwaited(int cell, const dwg::Details &details);
    // Enlarge Mode, turned on, shows its drawing or says that it cannot.
    void finishEnlarging(bool shown);
    // pagePreviewsShown() once no cell waits.
    void tellWhenPreviewsShown();
    // Shows `loaded` in `c`, or the placeholder when it tells of no drawing.
    static void showInCell(Cell &c, const QString &path, const dwg::LoadedPreview &loaded, QSize box, int mode);
    // Nothing read before for a cell is shown in it any more.
    void forgetReads(Cell &c);
    // Start-up's first page: its previews are read once the window's first
    // paint is done.
    void awaitFirstPaint();
    // Gives the cells the drawings from list line `first` on, from the
    // version of the list the gesture's look found; returns how many.
    int fillPage(int first);
    void setCaption();
    Buttons pageButtons() const;
    void setPageButtons(Buttons b);
    void stepOneDrawing(bool forward);
    // The viewer shows `loaded`, or the placeholder when it tells of no drawing.
    bool showInViewer(const QString &path, const dwg::LoadedPreview &loaded);
    // The viewer shows nothing while the drawing it is to show is read.
    void emptyViewer();
    void enlargeFailed();

    // A gesture's look at the list, made as a job: `step` goes on with it
    // on the window's thread once it is back, after the gestures made
    // before it. The look reads the `first` entry and the page after it
    // too, which the step may show.
    // A gesture not aimed at the list shown (a pick) is never spent by
    // its change.
    void afterLook(int first, std::function<void()> step, bool aimed = true);
    // Whether a gesture must wait behind those whose looks are out.
    bool mustQueue() const { return !m_looked && gestureAwaited(); }
    void startLook();
    void onLooked(const library::ListFile &looked);
    // After a while without an answer: what the window waits for.
    void showWaiting();
    void endWaiting();
    void nextAsLooked();
    void previousAsLooked();

    // Loading
    // The list, the page state and the caption; the cells' previews now, or
    // after the window's first paint (`previewsLater`).
    void showLibrary(const library::ListLines &lines, LoadKind kind, bool previewsLater = false);
    void cannotShowLibrary();
    bool readListAgain();
    // The gesture's look at the list: true when it is still the version the
    // window shows; when not, it is shown afresh (`afresh`), or the user told
    // why it cannot be read.
    bool listAsShown(Afresh afresh);
    // A step of the user's found the list changed: shown afresh, and told.
    void showAfresh();
    // A paint found the list changed: shown afresh, and any gesture that
    // begins within the next second acts on nothing.
    void showAfreshUnasked();
    // The grid turns to the page that holds list entry `row`.
    void showPageOf(int row);
    void setSelected(const Shown &drawing);
    void clearSelection();
    void keepSelection(const library::ListLines &lines, const QString &drawing);

    BrowserWidgets m_w;
    PageButtons m_buttons;
    std::array<Cell, kCells> m_cells{};
    PageState m_page;
    // The library loaded; its list file keeps the version read last, so a
    // page turn reads only the lines it shows, and an edit on disk shows
    // at the next one.
    Library m_library;
    Shown m_selected;
    Gesture m_gesture;
    GestureClock m_now;
    // When a paint last found the list changed and showed it afresh.
    std::optional<std::chrono::steady_clock::time_point> m_refreshedUnasked;
    FirstUseWarmup *m_warmup = nullptr;
    // Shared with the reads, which may end after the browser is gone.
    std::shared_ptr<dwg::PreviewCache> m_previewCache = std::make_shared<dwg::PreviewCache>();
    PagePreviews *m_previews;
    // The selected drawing's read: the cell it was picked in, and whether
    // Enlarge Mode waits for it to come on.
    struct DetailsAsked {
        int cell = 0;
        bool enlarging = false;
    };
    DetailsAsked m_detailsAsked;
    // A read made stale by the next pick (a quick walk through the list)
    // reads nothing if not begun.
    dwg::DetailsReader *m_details;

    // The gestures waiting for their looks, in the order made; the first
    // one's look is out. Each keeps the list as the window showed it then.
    struct Look {
        int first = 0;
        std::function<void()> step;
        library::ListLines shown;
        bool aimed = true;
    };
    jobs::Jobs &m_jobs;
    PagePreviews::BeforeRead m_beforeLook;
    std::deque<Look> m_looks;
    // A step is going on from its look: the list is as the look found it,
    // and is not looked at again.
    bool m_looked = false;
    QTimer *m_waitNotice;
    QString m_captionBeforeWait;   // the caption the notice stands in for ("" when none shows)
};

} // namespace browse
