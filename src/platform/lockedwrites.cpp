#include "platform/lockedwrites.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>

#include <algorithm>

namespace platform {

LockedWrites::LockedWrites(QWidget *parent, QString subject, int waitMs)
    // The program keeps the pool once this is gone, until its writes are over.
    : QFrame(parent), m_pool(new QThreadPool(QCoreApplication::instance())), m_subject(std::move(subject)),
      m_waitMs(waitMs), m_renewals(std::make_shared<HolderRenewals>()),
      m_text(new QLabel(this)), m_giveUpButton(new QPushButton(QStringLiteral("Give Up"), this))
{
    m_pool->setMaxThreadCount(1);
    // The thread stays for writes in a row, as the lock's renewals do, and
    // ends after ten seconds without one: a start at every write was a good
    // part of an Add's time.
    m_pool->setExpiryTimeout(10000);
    setFrameShape(QFrame::StyledPanel);
    m_text->setWordWrap(true);
    m_giveUpButton->setToolTip(QStringLiteral("Stop waiting: nothing is written"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_giveUpButton);
    connect(m_giveUpButton, &QPushButton::clicked, this, &LockedWrites::giveUp);
    hide();
}

LockedWrites::~LockedWrites()
{
    // With no write under way its thread is idle, and goes at once. Nothing
    // waits for writes under way: they are given up where they still wait,
    // and the pool goes once they are over, after them on its own thread,
    // from the program's thread.
    QThreadPool *pool = m_pool;
    if (m_jobs.empty() || !pool->parent()) {
        delete pool;
        return;
    }
    giveUp();
    auto *last = new QFutureWatcher<void>(pool->parent());
    pool->setParent(last);
    connect(last, &QFutureWatcherBase::finished, last, &QObject::deleteLater);
    last->setFuture(QtConcurrent::run(pool, [] {}));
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

void LockedWrites::watch(const std::shared_ptr<Job> &job, QFutureWatcherBase *watcher, const QString &subject)
{
    m_jobs.push_back(job);
    connect(watcher, &QFutureWatcherBase::progressTextChanged, this,
            [this, subject](const QString &holder) { showWaiting(subject, holder); });
}

void LockedWrites::handedBack(const std::shared_ptr<Job> &job, QFutureWatcherBase *watcher)
{
    watcher->deleteLater();
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
    if (m_jobs.empty())
        hide();
}

// The holder as the "in use" message names them, with what the user may do.
void LockedWrites::showWaiting(const QString &subject, const QString &holder)
{
    const QString waiting =
        QStringLiteral("%1 is in use by another user; your change is made as soon as they finish.").arg(subject);
    m_text->setText(holder.isEmpty() ? waiting : waiting + QLatin1Char(' ') + holder);
    show();
}

} // namespace platform
