// The main window's buttons and pictures that open the options dialog, the
// About window and the help. Each opener hides the main window; the window
// it opens shows it again when it closes. Help leaves the main window as it is.
#include "app/frmsplash.h"
#include "app/help.h"
#include "app/options.h"
#include "app/quorvel.h"

namespace {
template <class F> void openHidingMain(Quorvel *main)
{
    main->hide();
    platform::forms::get<F>()->show();
}
} // namespace

void Quorvel::Command9_Click() { openHidingMain<Options>(this); }

void Quorvel::Picture11_DblClick() { openHidingMain<frmSplash>(this); }

void Quorvel::Picture2_DblClick() { openHidingMain<frmSplash>(this); }

void Quorvel::Picture12_Click() { ShowHelpContents(); }
