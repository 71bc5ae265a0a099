#pragma once
// Drawings' stored keywords read ahead of the search, on several threads.
// The search asks, in list order, for the drawings whose keywords it will
// need, and takes each answer in that same order when it comes to that
// line, waiting only where an answer is not in yet; the answers are kept
// (StoredKeywords::keep) by the search's own thread. Nothing the window
// shows comes from here before the search has taken it. The readers are the
// threads of the pool it is given.
#include "search/keywords.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace search {

class ReadAhead {
    struct Batch;

public:
    // Where the answer to one question will be.
    struct Ticket {
        std::shared_ptr<Batch> batch;
        std::size_t slot = 0;
    };

    explicit ReadAhead(QThreadPool &readers) : m_readers(readers) {}
    // Drops the questions not yet answered: each reader stops after the
    // drawing in hand, and nothing waits for it (a drawing on a share that
    // does not answer holds up no Stop).
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Asks for a look at `path` (readStoredKeywords), `known` being the
    // version kept of it; a drawing read is matched there against the
    // keywords of `matcher` that `unfound` names (KeywordRead::found).
    // Questions go to the readers a few at a time.
    Ticket ask(const QString &path, const std::optional<dwg::FileStamp> &known,
               const std::shared_ptr<const KeywordMatcher> &matcher, quint64 unfound);
    // Whether the answer is in.
    bool ready(const Ticket &ticket) const;
    // Waits for the answer until `deadline`; whether it is in.
    bool waitFor(const Ticket &ticket, QDeadlineTimer deadline);
    // The answer, once it is in.
    KeywordRead take(const Ticket &ticket);

private:
    struct Question {
        QString path;
        std::optional<dwg::FileStamp> known;
        quint64 unfound = 0;
    };
    // Questions asked with the same keywords.
    struct Batch {
        std::shared_ptr<const KeywordMatcher> matcher;
        std::vector<Question> questions;
        std::vector<KeywordRead> answers;
        std::atomic<bool> done{false};
        bool sent = false;
    };
    // What the readers share with the search, kept as long as either needs it.
    struct Shared {
        std::mutex mutex;
        std::condition_variable answered;
        std::atomic<bool> cancelled{false};
    };

    // Sends the questions asked since the last batch went.
    void send();

    QThreadPool &m_readers;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::shared_ptr<Batch> m_open;
};

} // namespace search
