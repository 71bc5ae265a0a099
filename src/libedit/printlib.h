#pragma once
// The print window "Output Libraries": the user ticks libraries (the
// personal library first, then the library index) and prints every drawing
// of every ticked library, one page each, on the printer chosen once per
// run. A status area names the library and drawing and counts the drawings;
// Close stops a run at its next pause and closes the window.
//
// A run goes step by step from the window's event loop: the lists are
// read, and each drawing read and decoded, by jobs off the window's
// thread; each page is painted on the window's thread when its picture
// has come, a turn of the event loop after the drawing was shown.
#include "jobs/jobs.h"
#include "libedit/mylib_window.h"

#include <functional>
#include <memory>

class DwgViewX;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QToolButton;
namespace platform {
class Animation;
}
namespace libedit {
struct FoundDrawing;
struct PrintRun;
struct PrintTally;
}

class PrintLib : public libedit::UserWindow {
    Q_OBJECT
public:
    explicit PrintLib(const libedit::LibraryContext &context);
    ~PrintLib() override;

    void Form_Load() override;
    void Form_Unload(int &cancel) override;

    // Sets up `printer` for a run, normally through the print dialog; false
    // when the user cancels. Tests hand in a printer writing a PDF file.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    void setPrinterChooser(PrinterChooser chooser) { m_chooser = std::move(chooser); }
    // Runs after every page but a run's first, where a separate helper once
    // tidied the print queue; nothing needs it here, so it is empty.
    void setPageHelper(std::function<void()> helper) { m_pageHelper = std::move(helper); }

    // Closed by Close or Esc, not by the close box: the main window then
    // takes Enter only on a button that has the focus, until it is loaded
    // again.
    bool closedByButton() const { return m_closedByButton; }

private:
    using Tally = libedit::PrintTally;
    using Found = libedit::FoundDrawing;
    // Prints every drawing of the libraries ticked at the press; does
    // nothing while a run is going.
    void printMarked();
    void closeWindow();
    void build();
    void nameControls();
    QStringList markedLibraries() const;
    // The steps of a run, each begun when the one before has ended.
    void countDrawings();
    void printNextLibrary();
    void readOn(const Found &found);
    void showFound(const Found &found);
    void printShown();
    // Ends a run under way with no word: the window is closing.
    void dropRun();
    void startRun();
    // Ends a run: `tally` (a copy: the run goes) is told.
    void finishRun(Tally tally);
    static QString failureSummary(const Tally &tally);

    // ---- controls; objectName = designer name (table in printlib.cpp) ----
    QListWidget *libraryList;       // ticked lines are printed
    DwgViewX *viewer;               // the drawing being printed
    QPlainTextEdit *drawingText;    // the drawing just printed
    QPlainTextEdit *libraryText;    // the library being printed; the closing text
    platform::Animation *animation;
    QLabel *counterLabel;
    QToolButton *printButton;
    QToolButton *closeButton;
    QToolButton *helpButton;

    PrinterChooser m_chooser;
    std::function<void()> m_pageHelper;
    std::unique_ptr<libedit::PrintRun> m_run;   // the run under way, none when none
    jobs::Job m_job;                            // its step under way off the window's thread
    bool m_closedByButton = false;
    QList<QGroupBox *> m_frames;
};
