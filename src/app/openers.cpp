// The main window's openers: the buttons and pictures that open another
// window. Each is one line here; a window that comes later is hooked in
// with one more. An opener that hides the main window leaves it to the
// window it opens to show it again when that closes; Help leaves it as it is.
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
template <class F> F *openHidingMain(Quorvel *main)
{
    main->hide();
    F *window = platform::forms::get<F>();
    window->openFor(main);
    return window;
}

libedit::LibraryContext userLibraries()
{
    const MainState &kept = Quorvel::kept();
    libedit::LibraryContext c;
    c.appFolder = platform::appPath();
    c.masterFolder = kept.masterFolder.isEmpty() ? platform::appPath() : kept.masterFolder;
    c.userName = kept.userName;
    c.personalList = kept.personalList;
    c.userIni = kept.userIni;
    c.alwaysOnTop = kept.alwaysOnTop == 1;
    return c;
}

// The personal library and print windows: opened on the session's
// libraries; when they close by any means the main window comes back,
// pinned when "Always on top" is set.
template <class W> void openUserWindow(Quorvel *main)
{
    main->hide();
    W *window = platform::forms::getOrMake<W>(userLibraries());
    // A window left open by an earlier opener is linked once, not twice.
    QObject::disconnect(window, nullptr, main, nullptr);
    QObject::connect(window, &libedit::UserWindow::closed, main, [main] {
        main->show();
        if (Quorvel::kept().alwaysOnTop == 1)
            platform::SetAlwaysOnTop(main, true);
        main->resizer->DesignWidth = 10695;
        main->resizer->DesignHeight = 9090;
    });
    QObject::connect(window, &libedit::UserWindow::helpRequested, main, &ShowHelpContents);
    window->show();
}
} // namespace

void Quorvel::wireOpeners()
{
    connect(optionsButton, &QAbstractButton::clicked, this, [this] {                                         // Options
        connect(openHidingMain<Options>(this), &Options::applied, this, &Quorvel::applyAdminOptions, Qt::UniqueConnection);
    });
    connect(logo, &PictureBox::doubleClicked, this, [this] { openHidingMain<frmSplash>(this); });  // About (logo)
    connect(searchPanel, &PictureBox::doubleClicked, this, [this] { openHidingMain<frmSplash>(this); });   // About (search panel)
    connect(helpPicture, &PictureBox::clicked, this, [] { ShowHelpContents(); });                         // Help
    connect(libraryButton, &QAbstractButton::clicked, this, [this] { openLibraryEditor(this); });            // Library
    connect(myLibButton, &QAbstractButton::clicked, this, [this] { openUserWindow<MyLib>(this); });        // My Lib
    connect(batchPrintButton, &QAbstractButton::clicked, this, [this] { openUserWindow<PrintLib>(this); });    // Batch Print
    connect(printLibraryButton, &QAbstractButton::clicked, this, [this] {                                         // Print Library
        libraryBox->setFocus();   // the library box has the focus when the main window comes back
        openUserWindow<PrintLib>(this);
    });
    connect(printLibButton, &QAbstractButton::clicked, this, [this] {                                         // Print Lib, afresh
        platform::forms::unload<PrintLib>();
        openUserWindow<PrintLib>(this);
    });
    connect(searchButton, &QAbstractButton::clicked, this, &Quorvel::openSearch);                          // Search
    // View queue (viewQueueButton) is wired in quorvel.cpp.
}
