/*
 * Runs a sequence's jobs one at a time: ask() begins a job at once or queues it, and ended()
 * begins the next queued one.
 */
#include "jobs/sequence.h"

namespace jobs {

Sequence::Sequence(Jobs &jobs) : m_jobs(jobs) {}

void Sequence::ask(std::function<void()> begin)
{
    if (m_underWay) {
        m_waiting.push_back(std::move(begin));
        return;
    }
    m_underWay = true;
    begin();
}

void Sequence::ended(bool cancelled)
{
    m_underWay = false;
    // A cancelled job drops every job queued behind it.
    if (cancelled) {
        m_waiting.clear();
        return;
    }
    if (m_waiting.empty())
        return;
    std::function<void()> next = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_underWay = true;
    next();
}

} // namespace jobs
