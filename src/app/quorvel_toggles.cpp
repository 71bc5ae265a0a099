// Always on top, the settings files' options, and the insert modes the
// search window and the queue's View hand back. The insert panel itself
// (insert/insertpanel.h) stores each change of its own at once, as the
// always-on-top box does here.
#include "app/quorvel.h"
#include "dialogs/cart.h"
#include "dwg/dwgviewx.h"

#include "platform/services.h"

void Quorvel::onTopChanged(bool onTop)
{
    m_state.alwaysOnTop = onTop;
    platform::SetAlwaysOnTop(this, onTop);
    m_state.userSettings().setAlwaysOnTop(onTop);
}

// A switch stored as neither 0 nor 1 leaves what it switches as it is.
void Quorvel::applyOptions(const platform::OptionValues &values)
{
    insert::Options &o = m_state.options;
    const platform::SharedValues &shared = values.shared;
    o.nameCheck = shared.nameCheck != 0;
    o.keepFiledia = shared.keepFiledia == 1;
    if (shared.activateCad == 0 || shared.activateCad == 1)
        o.activateCad = shared.activateCad == 1;
    if (shared.queueOnly == 0 || shared.queueOnly == 1)
        m_ribbon->modes()->options()->setQueueOnly(shared.queueOnly == 1);
    if (shared.writeLog == 0 || shared.writeLog == 1)
        o.writeLog = shared.writeLog == 1;
    if (!shared.logPath.isEmpty() && shared.writeLog == 1)
        o.logFile = shared.logPath;
    m_state.fontFolder = shared.fontFolder;
    m_browser->viewer()->setFontPath(shared.fontFolder);
}

// ---- insert modes ----

void Quorvel::takeSearchOptions(insert::Mode mode, bool autoScale)
{
    insert::InsertPanel *options = m_ribbon->modes()->options();
    options->choose(mode);
    options->setAutoScale(autoScale);
}

// View: the queue window over the disabled main window, which the queue
// window enables again however it closes.
void Quorvel::viewQueue()
{
    if (m_state.options.mode != insert::Mode::Queue)
        return;
    m_state.queueViewed = true;
    Cart::openFromView(dialogHost());
}
