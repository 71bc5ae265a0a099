#include "platform/lockedwrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace platform {

LockedWrites::LockedWrites(QWidget *parent, jobs::Jobs &jobs, QString subject, WaitClock clock)
    : QFrame(parent), m_writes(jobs), m_subject(std::move(subject)),
      m_clock(std::move(clock)), m_renewals(std::make_shared<HolderRenewals>()),
      m_text(new QLabel(this)), m_giveUpButton(new QPushButton(QStringLiteral("Give Up"), this)),
      m_waitTicks(new QTimer(this))
{
    setFrameShape(QFrame::StyledPanel);
    m_text->setWordWrap(true);
    // The text wraps to the window's width, never widens the window.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_giveUpButton->setToolTip(QStringLiteral("Stop waiting: nothing is written"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_giveUpButton);
    connect(m_giveUpButton, &QPushButton::clicked, this, &LockedWrites::giveUp);
    m_waitTicks->setInterval(1000);
    connect(m_waitTicks, &QTimer::timeout, this, &LockedWrites::sayWaiting);
    hide();
}

LockedWrites::~LockedWrites()
{
    // Nothing waits for writes under way: they are given up where they
    // still wait, and end on their own.
    giveUp();
}

bool LockedWrites::giveUp()
{
    bool none = true;
    for (const std::shared_ptr<Job> &job : m_jobs) {
        int asked = Job::Asked;
        if (!job->stage.compare_exchange_strong(asked, Job::GivenUp) && asked == Job::Writing)
            none = false;
    }
    return none;
}

void LockedWrites::handedBack(const std::shared_ptr<Job> &job)
{
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
    // A write asked after it counts its own wait, from its first telling.
    m_waitingSince.reset();
    m_waitTicks->stop();
    if (m_jobs.empty())
        hide();
}

void LockedWrites::showWaiting(const QString &subject, const QString &holder)
{
    if (!m_waitingSince) {
        m_waitingSince = m_clock();
        m_waitTicks->start();
    }
    m_waitSubject = subject;
    m_holder = holder;
    show();
    sayWaiting();
}

namespace {
QString timeWaited(std::chrono::steady_clock::duration waited)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}
} // namespace

// The holder as the "in use" message names them, what the user may do, and
// how long the change has waited.
void LockedWrites::sayWaiting()
{
    if (!m_waitingSince)
        return;
    QStringList says{QStringLiteral("%1 is in use by another user; your change is made as soon as they finish, "
                                    "unless you give up.")
                         .arg(m_waitSubject)};
    if (!m_holder.isEmpty())
        says << m_holder;
    says << QStringLiteral("Your change has waited %1 so far.").arg(timeWaited(m_clock() - *m_waitingSince));
    m_text->setText(says.join(QLatin1Char(' ')));
    makeRoom();
}

void LockedWrites::makeRoom()
{
    QWidget *frame = window();
    if (frame == this || !frame->layout() || isHidden())
        return;
    // Laid out with the bar at once; a window whose layout fixes its size
    // has grown with it then. Any other grows by what the bar lacks.
    frame->layout()->activate();
    if (const int lacking = heightForWidth(width()) - height(); lacking > 0)
        frame->resize(frame->width(), frame->height() + lacking);
}

} // namespace platform
