#pragma once
// The print window "Output Libraries": the user ticks libraries (the
// personal library first, then the library index) and prints every drawing
// of every ticked library, one page each, on the printer chosen once per
// run. A status area names the library and drawing and counts the drawings;
// Close stops a run at its next pause and closes the window.
#include "libedit/mylib_window.h"

#include <functional>

class DwgViewX;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QToolButton;
namespace libedit {
class DrawingPages;
}
namespace platform {
class Animation;
}

class PrintLib : public libedit::UserWindow {
    Q_OBJECT
public:
    explicit PrintLib(const libedit::LibraryContext &context);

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
    struct Tally;
    // Prints every drawing of the ticked libraries; does nothing while a
    // run is going.
    void printMarked();
    void closeWindow();
    void build();
    void nameControls();
    QStringList markedLibraries() const;
    bool countDrawings(const QStringList &libraries, Tally &tally);
    bool printLibrary(const QString &library, libedit::DrawingPages &pages, Tally &tally);
    bool printDrawing(const QString &path, libedit::DrawingPages &pages, Tally &tally);
    void showInViewer(const QString &path);
    // Lets the event loop run (Close may be pressed); false when the run must
    // stop, the window being closed.
    bool pause();
    void startRun();
    void finishRun(const Tally &tally);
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
    bool m_running = false;
    bool m_cancel = false;
    bool m_closedByButton = false;
    QList<QGroupBox *> m_frames;
};
