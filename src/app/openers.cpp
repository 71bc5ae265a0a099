// The main window's openers: the buttons and pictures that open another
// window. Each is one line here; a window that comes later is hooked in
// with one more. An opener that hides the main window leaves it to the
// window it opens to show it again when that closes; Help leaves it as it is.
#include "app/frmsplash.h"
#include "app/help.h"
#include "app/libraryeditor.h"
#include "app/options.h"
#include "app/quorvel.h"

namespace {
template <class F> void openHidingMain(Quorvel *main)
{
    main->hide();
    platform::forms::get<F>()->show();
}
} // namespace

void Quorvel::wireOpeners()
{
    connect(Command9, &QAbstractButton::clicked, this, [this] { openHidingMain<Options>(this); });      // Options
    connect(Picture11, &PictureBox::doubleClicked, this, [this] { openHidingMain<frmSplash>(this); });  // About (logo)
    connect(Picture2, &PictureBox::doubleClicked, this, [this] { openHidingMain<frmSplash>(this); });   // About (search panel)
    connect(Picture12, &PictureBox::clicked, this, [] { ShowHelpContents(); });                         // Help
    connect(Command1, &QAbstractButton::clicked, this, [this] { openLibraryEditor(this); });            // Library
    // Search (Command4), My Lib (Command8), Print Library
    // (Command5), Batch Print (Command18) and View queue (Command24) are
    // hooked here as their windows come.
}
