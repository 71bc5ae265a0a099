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
    template <class Window> explicit ShownWatch(Window window) : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The first expose paints the window at once; the zero timer runs
        // after that paint.
        if (event->type() == QEvent::Expose && !m_done) {
            const QWidget *window = m_window();
            auto *handle = qobject_cast<QWindow *>(object);
            if (window && handle && handle == window->windowHandle() && handle->isExposed()) {
                m_done = true;
                QTimer::singleShot(0, [] {
                    std::printf("0\n");
                    std::fflush(stdout);
                    ::_exit(0);
                });
            }
        }
        return false;
    }

private:
    std::function<const QWidget *()> m_window;
    bool m_done = false;
};
