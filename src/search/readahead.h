#pragma once
// Drawings' stored keywords read ahead of the search, several batches at
// once. The search asks, in list order, for the drawings whose keywords it
// will need, and takes each answer in that same order when it comes to
// that line, once it is in; the answers are kept (StoredKeywords::keep) by
// the search's own work. Nothing the window shows comes from here before
// the search has taken it.
//
// The questions go out in batches: the search hands each batch closed to
// its window, which reads it as a job (Batch::read()), and comes back to
// the line whose answer it waits for once that batch is read.
#include "search/keywords.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace search {

class ReadAhead {
public:
    // Questions asked with the same keywords, read together, in order.
    class Batch;
    // Where the answer to one question will be.
    struct Ticket {
        std::shared_ptr<Batch> batch;
        std::size_t slot = 0;
    };

    ReadAhead() = default;
    // Drops the questions not yet answered: each batch under way stops
    // after the drawing in hand, and nothing waits for it (a drawing on a
    // share that does not answer holds up no Stop).
    ~ReadAhead() { cancel(); }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The same, from any thread, while the search still holds this.
    void cancel() { m_cancelled->store(true); }

    // Asks for a look at `path` (readStoredKeywords), `known` being the
    // version kept of it; a drawing read is matched there against the
    // keywords of `matcher` that `unfound` names (KeywordRead::found).
    Ticket ask(const QString &path, const std::optional<dwg::FileStamp> &known,
               const std::shared_ptr<const KeywordMatcher> &matcher, quint64 unfound);
    // Whether the answer is in.
    static bool ready(const Ticket &ticket);
    // Closes the batch of `ticket` if it is still open, for it to be read.
    void close(const Ticket &ticket);
    // The batches closed since the last call, in the order they were asked.
    std::vector<std::shared_ptr<Batch>> takeClosed() { return std::exchange(m_closed, {}); }
    // The answer, once it is in.
    static KeywordRead take(const Ticket &ticket);

private:
    struct Question {
        QString path;
        std::optional<dwg::FileStamp> known;
        quint64 unfound = 0;
    };

    void closeOpen();

    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Batch> m_open;
    std::vector<Question> m_asked;   // the open batch's questions
    std::vector<std::shared_ptr<Batch>> m_closed;
};

// A batch passes from the search, which closes it, to its reader, on
// another thread, and back to the search once read: its questions and
// answers are handed over under its lock, taken as it is closed and for
// the whole of its read, and its answers are the search's once isRead().
class ReadAhead::Batch {
public:
    // Looks at each drawing asked for in turn, where it is called, until
    // the last or until the search lets its questions go.
    void read();
    bool isRead() const { return m_read.load(std::memory_order_acquire); }

private:
    friend class ReadAhead;

    std::shared_ptr<const KeywordMatcher> m_matcher;
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
    std::mutex m_handOver;
    std::vector<ReadAhead::Question> m_questions;
    std::vector<KeywordRead> m_answers;
    std::atomic<bool> m_read{false};
};

} // namespace search
