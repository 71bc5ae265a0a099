#include "search/readahead.h"

#include "search/threadhandover.h"

#include <QThreadPool>

#include <functional>

namespace search {
namespace {
// Drawings a reader takes at once: some ten microseconds of work each, and
// a hand-over (waking a reader) costs about as much as one.
constexpr std::size_t kBatch = 64;
} // namespace

ReadAhead::~ReadAhead()
{
    m_shared->cancelled = true;
}

ReadAhead::Ticket ReadAhead::ask(const QString &path, const std::optional<dwg::FileStamp> &known,
                                 const std::shared_ptr<const KeywordMatcher> &matcher, quint64 unfound)
{
    if (m_open && m_open->matcher != matcher)
        send();
    if (!m_open) {
        m_open = std::make_shared<Batch>();
        m_open->matcher = matcher;
        m_open->questions.reserve(kBatch);
    }
    m_open->questions.push_back({path, known, unfound});
    Ticket ticket{m_open, m_open->questions.size() - 1};
    if (m_open->questions.size() >= kBatch)
        send();
    return ticket;
}

void ReadAhead::send()
{
    if (!m_open)
        return;
    std::shared_ptr<Batch> batch = std::move(m_open);
    batch->sent = true;
    batch->answers.resize(batch->questions.size());
    std::function<void()> read = [batch, shared = m_shared] {
        takeOver();
        for (std::size_t i = 0; i < batch->questions.size() && !shared->cancelled; ++i) {
            const Question &q = batch->questions[i];
            KeywordRead &answer = batch->answers[i];
            answer = readStoredKeywords(q.path, q.known);
            if (answer.outcome == KeywordRead::Read && batch->matcher)
                answer.found = batch->matcher->foundBits(q.unfound, answer.keywords);
        }
        {
            const std::lock_guard lock(shared->mutex);
            batch->done = true;
        }
        shared->answered.notify_all();
    };
    handOver();
    m_readers.start(std::move(read));
}

bool ReadAhead::ready(const Ticket &ticket) const
{
    return ticket.batch->done;
}

bool ReadAhead::waitFor(const Ticket &ticket, QDeadlineTimer deadline)
{
    if (!ticket.batch->sent)
        send();
    const auto answered = [&ticket] { return ticket.batch->done.load(); };
    std::unique_lock lock(m_shared->mutex);
    if (deadline.isForever()) {
        m_shared->answered.wait(lock, answered);
        return true;
    }
    return m_shared->answered.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(), answered);
}

KeywordRead ReadAhead::take(const Ticket &ticket)
{
    return std::move(ticket.batch->answers[ticket.slot]);
}

} // namespace search
