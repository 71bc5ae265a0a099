// A result brought into the CAD program, by the Insert button or a
// double-click, in this window's own insert mode, through the insertion
// engine that every window shares. The xref and open modes hand the result
// to their dialogs, which give the screen back to this window.
#include "search/search.h"

#include "dialogs/handover.h"
#include "insert/insertion.h"
#include "platform/messagebox.h"
#include "platform/services.h"


namespace {
// The double-click's wording of the queue messages.
insert::QueueTexts doubleClickQueueTexts()
{
    return {QStringLiteral("to the Drawing Queue"), QStringLiteral("Please Select a File to add to the Drawing Queue!")};
}
} // namespace

void Search::insertSelected() { insertResult(false); }

void Search::insertDoubleClicked() { insertResult(true); }

void Search::insertResult(bool doubleClick)
{
    const QString path = selectedResult();
    insert::Options options = *m_host.insertOptions;
    static_cast<insert::PanelOptions &>(options) = optionsPanel->options();
    // In the enlarged preview a double-click reaches no CAD program: it
    // only ever adds to the queue.
    if (doubleClick && m_enlarged && insert::modeRow(options.mode).reachesCad)
        return;
    const insert::MessageHooks hooks = unpinned();
    if (!doubleClick && path.isEmpty()) {
        hooks.show(QStringLiteral("Please Select a Drawing File"), platform::vbOKOnly | platform::vbInformation,
                   QStringLiteral("No File Selected"));
        return;
    }

    insert::InsertRequest request(options);
    request.drawing = path;
    request.caller.window = this;
    request.caller.hooks = hooks;
    request.caller.showFactor = [this](const QString &factor) { optionsPanel->showFactor(factor); };
    if (doubleClick)
        request.texts.queue = doubleClickQueueTexts();
    request.texts.methodPrefix = QStringLiteral("Search and ");
    request.handOver = [this](const insert::Handover &h, dialogs::Opened opened) { handOver(h, std::move(opened)); };
    // The search's own calls to the CAD program: FILEDIA set back once
    // after the window step, and the double-click brings the CAD window
    // forward twice.
    request.cadSteps.filediaBeforeWindow = false;
    request.cadSteps.activations = doubleClick ? 2 : 1;
    insert::insert(request);
}

// The dialogs take the result from here on; they give the screen back to
// this window when they close.
void Search::handOver(const insert::Handover &h, std::function<void(bool opened)> opened)
{
    // Unpinned for a refusal's message and while the xref dialog is up.
    dialogs::handOver(m_host.dialogHost, h, {this, dialogs::SearchCaller}, m_host.insertOptions->nameCheck,
                      std::move(opened), unpinned());
}

insert::MessageHooks Search::unpinned()
{
    return {[this] { platform::SetAlwaysOnTop(this, false); }, [this] { pinAgain(); }};
}
