#pragma once
// What a process pays the first time it shows a library, paid ahead while
// the window waits for the user: memory the allocator has never handed out
// (each page's first write is a fault, and on some virtual machines its
// first write by the system another), the type's glyphs loaded and drawn
// the first time, the preview reader's first run, and the cells' first
// show. One small step a turn of the event loop, begun once the window has
// been painted and start-up's first page is complete, so that neither
// start-up nor the window's answers to the user wait for it. Nothing it does
// shows: it draws into pictures of its own and reads only the program's own
// placeholder drawing, past the preview cache.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace browse {

class FirstUseWarmup : public QObject {
    Q_OBJECT
public:
    // Begins after the first paint of `painted`, or of the window, that
    // shows all start-up had to show. `typeFrom`: the controls whose type a
    // library's lines and caption are drawn in; `cells`: the grid's
    // cells; `placeholder`: the drawing a cell shows for one it cannot;
    // `busy`: whether the window still has start-up's own work to do (the
    // first page's previews), which each step lets go first.
    FirstUseWarmup(QWidget *painted, std::vector<QWidget *> typeFrom, std::vector<QWidget *> cells,
                   QString placeholder, std::function<bool()> busy, QObject *parent);
    ~FirstUseWarmup() override;

    bool done() const { return m_step >= stepCount(); }

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int stepCount();
    void awaitPaint();
    void runStep();
    void warmAllocator();
    void warmType();
    void warmPreviewReader();
    void prepareCells();

    QWidget *m_painted;
    QWidget *m_window;
    std::vector<QWidget *> m_typeFrom;
    std::vector<QWidget *> m_cells;
    QString m_placeholder;
    std::function<bool()> m_busy;
    bool m_paintedOnce = false;   // the window has a backing store to paint on
    int m_step = 0;
    // The allocator's warm-up (warmAllocator()): the slices written so far,
    // and the one kept so that the others stay in the heap once given back.
    std::vector<std::unique_ptr<char[]>> m_slices;
    std::unique_ptr<char[]> m_heapFence;
};

} // namespace browse
