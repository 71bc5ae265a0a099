#pragma once
// The end of a start-up as the user sees it: the window is on the screen
// and painted. Prints a line (the parent times the process up to it) and
// ends the process there, writing nothing on the way out.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <unistd.h>

class ShownWatch : public QObject {
public:
    // `window` gives the watched window once it exists (nullptr before).
    // `ready`, where given, is awaited after the first paint: the line is
    // printed once it says yes and the window has painted what it waited for.
    template <class Window>
    explicit ShownWatch(Window window, std::function<bool()> ready = {}) : m_window(window), m_ready(std::move(ready))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The first expose paints the window at once; the zero timer runs
        // after that paint.
        if (event->type() == QEvent::Expose && !m_exposed) {
            const QWidget *window = m_window();
            auto *handle = qobject_cast<QWindow *>(object);
            if (window && handle && handle == window->windowHandle() && handle->isExposed()) {
                m_exposed = true;
                QTimer::singleShot(0, [this] { finishWhenReady(); });
            }
        }
        // The window's paint once it is ready ends the watch as it is done,
        // before whatever else the program has queued after it.
        if (event->type() == QEvent::UpdateRequest && m_awaiting && object == m_window() && m_ready()) {
            m_awaiting = false;
            QCoreApplication::sendEvent(object, event);
            finish();
        }
        return false;
    }

private:
    void finishWhenReady()
    {
        if (m_ready && !m_ready()) {
            m_awaiting = true;
            QTimer::singleShot(1, [this] { finishWhenReady(); });
            return;
        }
        finish();
    }

    // Paints what is still to be painted, then says so and ends.
    static void finish()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        std::printf("0\n");
        std::fflush(stdout);
        ::_exit(0);
    }

    std::function<const QWidget *()> m_window;
    std::function<bool()> m_ready;
    bool m_exposed = false;
    bool m_awaiting = false;   // the first paint is done, `ready` still says no
};
