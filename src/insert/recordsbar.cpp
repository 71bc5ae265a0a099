/*
 * Shows a bar with a Give Up button while RecordWrites has a record waiting for another writer's
 * lock, and hides it otherwise. The constructor wires the button to giveUp() and waitingChanged to
 * showWaiting(). It also watches the window's and the status bar's resizes and moves, so place()
 * keeps the bar spanning the window just above the status bar.
 */
#include "insert/recordsbar.h"

#include "insert/recordwrites.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace insert {

RecordsBar::RecordsBar(QWidget *window, QWidget *below, RecordWrites &records)
    : QFrame(window), m_below(below), m_text(new QLabel(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);   // paths and names as they are
    auto *giveUp = new QPushButton(QStringLiteral("Give Up"), this);
    giveUp->setToolTip(QStringLiteral("Stop waiting: what waits is not written"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(giveUp);
    connect(giveUp, &QPushButton::clicked, &records, &RecordWrites::giveUp);
    connect(&records, &RecordWrites::waitingChanged, this, &RecordsBar::showWaiting);
    window->installEventFilter(this);
    if (m_below)
        m_below->installEventFilter(this);
    // Shows at once whatever already waits: waitingChanged reports only later changes.
    showWaiting(records.waiting());
}

void RecordsBar::showWaiting(const QString &waiting)
{
    m_text->setText(waiting);
    setVisible(!waiting.isEmpty());
    if (!waiting.isEmpty()) {
        place();
        raise();
    }
}

bool RecordsBar::eventFilter(QObject *watched, QEvent *event)
{
    if (isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QFrame::eventFilter(watched, event);
}

// Across the window, its foot on the status bar's top (the window's own
// bottom without one), as tall as its text needs at that width.
void RecordsBar::place()
{
    const QWidget *window = parentWidget();
    const int width = window->width();
    // heightForWidth() gives -1 or 0 when the layout has no height-for-width, and the size hint's
    // height stands in then.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int foot = m_below ? m_below->y() : window->height();
    setGeometry(0, foot - height, width, height);
}

} // namespace insert
