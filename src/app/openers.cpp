// The main window's openers: the buttons and pictures that open another
// window. Each is one line here; a window that comes later is hooked in
// with one more. An opener that hides the main window shows it again when
// the window it opened reports closed(); Help leaves it as it is.
#include "app/frmsplash.h"
#include "app/help.h"
#include "app/libraryeditor.h"
#include "app/options.h"
#include "app/quorvel.h"
#include "libedit/mylib.h"
#include "libedit/printlib.h"
#include "platform/paths.h"
#include "platform/services.h"

namespace {
// The main window hidden while `F` is up, and shown again as it closes; the
// window opened is handed `inputs`.
template <class F, class... A> F *openHidingMain(Quorvel *main, A &&...inputs)
{
    main->hide();
    F *window = platform::forms::getOrMake<F>(std::forward<A>(inputs)...);
    // A window left open by an earlier opener is linked once, not twice.
    QObject::disconnect(window, &platform::Form::closed, main, nullptr);
    QObject::connect(window, &platform::Form::closed, main, &QWidget::show);
    window->show();
    return window;
}

// The options dialog is handed the main window's switch, both settings
// files with what they hold now, and its font folder; Ok and Cancel bring
// the main window back pinned when "Always on top" is set, the close box
// only shows it.
void openOptions(Quorvel *main)
{
    const MainState &kept = Quorvel::kept();
    const platform::SharedSettings shared = kept.sharedSettings();
    const platform::AppSettings app = kept.appSettings();
    Options *options = openHidingMain<Options>(
        main, Options::Inputs{kept.alwaysOnTop, shared, shared.read(), app, app.read(), kept.fontFolder});
    QObject::connect(options, &Options::closed, main, [main, options] {
        if (options->answered() && Quorvel::kept().alwaysOnTop == 1)
            platform::SetAlwaysOnTop(main, true);
    });
    QObject::connect(options, &Options::applied, main, &Quorvel::applyAdminOptions, Qt::UniqueConnection);
}

libedit::LibraryContext userLibraries()
{
    const MainState &kept = Quorvel::kept();
    libedit::LibraryContext c;
    c.appFolder = platform::appPath();
    c.masterFolder = kept.masterOrApp();
    c.userName = kept.userName;
    c.personalList = kept.personalList;
    c.userIni = kept.userIni;
    c.alwaysOnTop = kept.alwaysOnTop == 1;
    return c;
}

// The personal library and print windows: opened on the session's
// libraries; when they close by any means the main window comes back,
// pinned when "Always on top" is set.
template <class W> W *openUserWindow(Quorvel *main)
{
    main->hide();
    W *window = platform::forms::getOrMake<W>(userLibraries());
    // A window left open by an earlier opener is linked once, not twice.
    QObject::disconnect(window, nullptr, main, nullptr);
    QObject::connect(window, &libedit::UserWindow::closed, main, &Quorvel::showAgain);
    QObject::connect(window, &libedit::UserWindow::helpRequested, main, &Quorvel::showHelp);
    window->show();
    return window;
}
} // namespace

void Quorvel::wireOpeners()
{
    connect(optionsButton, &QAbstractButton::clicked, this, [this] { openOptions(this); });                 // Options
    connect(logo, &PictureBox::doubleClicked, this, [this] { openHidingMain<frmSplash>(this); });  // About (logo)
    connect(searchPanel, &PictureBox::doubleClicked, this, [this] { openHidingMain<frmSplash>(this); });   // About (search panel)
    connect(helpPicture, &PictureBox::clicked, this, &Quorvel::showHelp);                                  // Help
    connect(libraryButton, &QAbstractButton::clicked, this, [this] { openLibraryEditor(this); });            // Library
    connect(myLibButton, &QAbstractButton::clicked, this, [this] { openUserWindow<MyLib>(this); });        // My Lib
    // The print window's Close (and Esc) makes the hidden button the default
    // one: from then until the main window is loaded again, Enter inserts
    // nothing unless a button has the focus. Its close box leaves Insert.
    const auto openPrint = [this] {
        PrintLib *window = openUserWindow<PrintLib>(this);
        connect(window, &PrintLib::closed, this, [this, window] {
            if (window->closedByButton())
                setDefaultButton(hiddenButton);
        });
    };
    connect(batchPrintButton, &QAbstractButton::clicked, this, openPrint);   // Batch Print
    connect(printLibraryButton, &QAbstractButton::clicked, this, [this, openPrint] {   // Print Library
        libraryBox->setFocus();   // the library box has the focus when the main window comes back
        openPrint();
    });
    connect(printLibButton, &QAbstractButton::clicked, this, [openPrint] {   // Print Lib, afresh
        platform::forms::unload<PrintLib>();
        openPrint();
    });
    connect(searchButton, &QAbstractButton::clicked, this, &Quorvel::openSearch);                          // Search
    // View queue (viewQueueButton) is wired in quorvel.cpp.
}

void Quorvel::showHelp() { ShowHelpContents(kept().alwaysOnTop == 1); }

void Quorvel::showAgain()
{
    show();
    if (kept().alwaysOnTop == 1)
        platform::SetAlwaysOnTop(this, true);
    resizer->DesignWidth = 10695;
    resizer->DesignHeight = 9090;
}
