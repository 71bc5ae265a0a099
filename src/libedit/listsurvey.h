#pragma once
// The totals of a list the library editor shows: the sizes of its drawings
// added up, and its widest path (the list's horizontal range). Each drawing
// is looked up on the disk, which for a library of a million drawings takes
// seconds, so a long list is surveyed on a thread of its own while the
// window goes on; a short one at once, before start() returns.
#include "library/listfile.h"

#include <QFont>
#include <QObject>

#include <stop_token>
#include <thread>

namespace libedit {

struct ListTotals {
    qint64 kilobytes = 0;   // each drawing's size in kilobytes, added up rounding as it goes
    int widest = 0;         // pixels of the widest path
};

class ListSurvey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ListSurvey() override;

    // Surveys every line of `lines`, measuring paths in `font`; a survey
    // under way is abandoned. finished() tells the totals.
    void start(const library::ListLines &lines, const QFont &font);
    // Abandons a survey under way: finished() is not emitted for it.
    void stop();
    bool isRunning() const { return m_running; }

    // Lists up to this many lines are surveyed at once.
    static constexpr int kAtOnce = 20000;

signals:
    void finished(libedit::ListTotals totals);

private:
    std::jthread m_thread;
    quint64 m_generation = 0;   // the survey whose totals are awaited
    bool m_running = false;
};

} // namespace libedit
