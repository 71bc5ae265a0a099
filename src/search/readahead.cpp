/*
 * Gathers questions into batches of up to kBatch that share one matcher. takeClosed hands closed
 * batches out for reading elsewhere. Batch::read answers under the batch's lock and then publishes
 * isRead, which ready checks before take moves an answer out.
 */
#include "search/readahead.h"

namespace search {
namespace {
// Drawings a batch holds: some ten microseconds of work each, and starting
// a job costs about as much as one.
constexpr std::size_t kBatch = 64;
} // namespace

ReadAhead::Ticket ReadAhead::ask(const QString &path, const std::optional<dwg::FileStamp> &known,
                                 const std::shared_ptr<const KeywordMatcher> &matcher, quint64 unfound)
{
    // Matchers are compared by pointer, so each batch reads with a single matcher.
    if (m_open && m_open->m_matcher != matcher)
        closeOpen();
    if (!m_open) {
        m_open = std::make_shared<Batch>();
        m_open->m_matcher = matcher;
        m_open->m_cancelled = m_cancelled;
        m_asked.reserve(kBatch);
    }
    m_asked.push_back({path, known, unfound});
    // The ticket shares the batch, so the batch outlives its ReadAhead.
    Ticket ticket{m_open, m_asked.size() - 1};
    if (m_asked.size() >= kBatch)
        closeOpen();
    return ticket;
}

bool ReadAhead::ready(const Ticket &ticket)
{
    return ticket.batch->isRead();
}

void ReadAhead::close(const Ticket &ticket)
{
    if (ticket.batch == m_open)
        closeOpen();
}

void ReadAhead::closeOpen()
{
    {
        const std::lock_guard lock(m_open->m_handOver);
        // Done under the lock, so the reader sees the questions and answers at equal size.
        m_open->m_answers.resize(m_asked.size());
        m_open->m_questions = std::exchange(m_asked, {});
    }
    m_closed.push_back(std::move(m_open));
    m_open.reset();
}

KeywordRead ReadAhead::take(const Ticket &ticket)
{
    return std::move(ticket.batch->m_answers[ticket.slot]);
}

void ReadAhead::Batch::read()
{
    const std::lock_guard lock(m_handOver);
    // Cancelling stops between drawings. Answers not reached stay default NotAFile, and the batch
    // is still marked read.
    for (std::size_t i = 0; i < m_questions.size() && !*m_cancelled; ++i) {
        const Question &q = m_questions[i];
        KeywordRead &answer = m_answers[i];
        answer = readStoredKeywords(q.path, q.known);
        if (answer.outcome == KeywordRead::Read && m_matcher)
            answer.found = m_matcher->foundBits(q.unfound, answer.keywords);
    }
    // The release pairs with isRead's acquire, making the answers visible to the search.
    m_read.store(true, std::memory_order_release);
}

} // namespace search
