// The main window as a caller of the insertion engine: the Insert button
// on the selected drawing, and a cell's (or the list's) double-click on the
// drawing it asks for.
#include "app/quorvel.h"
#include "insert/insertion.h"

// Insert and Enter: the selected drawing, while the list still holds it
// where it was shown (an Enter that follows a press that found the list
// changed acts on nothing).
void Quorvel::insertSelected()
{
    if (const std::optional<QString> drawing = m_browser->selectionToSend())
        insertDrawing(*drawing, insert::insertButtonQueueTexts());
}

void Quorvel::insertFromCell(const QString &path, int cell)
{
    insertDrawing(path, insert::cellQueueTexts(cell));
}

void Quorvel::insertDrawing(const QString &path, const insert::QueueTexts &queueTexts)
{
    MainState &k = m_state;
    if (k.options.mode == insert::Mode::Queue)
        k.queueViewed = false;
    insert::InsertRequest request(k.options);
    request.drawing = path;
    request.caller.window = this;
    request.caller.showFactor = [this](const QString &factor) { m_ribbon->modes()->options()->showFactor(factor); };
    request.texts.queue = queueTexts;
    request.handOver = m_handOver;
    insert::insert(request);
}
