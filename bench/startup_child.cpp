// The program's own start, as bench_startup times it: the program's main
// with nothing linked that the program does not link (no benchmark or test
// library to load and relocate), pointed at the installation the benchmark
// made, ending at its window painted with the cells' previews in it.
#include "app/program.h"
#include "app/quorvel.h"
#include "jobs/jobs.h"
#include "platform/forms.h"

#include "installation.h"
#include "shownwatch.h"

#include <QApplication>

#include <cstdio>

namespace {
// The main window once its cells show their previews (nullptr before): the
// window's first paint is not the end of a start the user can use.
const QWidget *cellsShown()
{
    const Quorvel *q = platform::forms::find<Quorvel>();
    return q && q->isVisible() && !q->browser()->previewsAwaited() ? q : nullptr;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() != 5) {
        std::fprintf(stderr, "usage: bench_startup_child APP_DIR USER_DIR REGISTRY USER\n");
        return 2;
    }
    freshprocess::Installation::fromArguments(app.arguments(), 1).use();
    program::prepare();
    const ShownWatch watch([] { return platform::forms::find<Quorvel>(); }, [] { return cellsShown() != nullptr; });
    jobs::Jobs jobs;
    const Quorvel *q = platform::forms::getOrMake<Quorvel>(jobs);
    // The library loaded sends its first page's previews to be read: none
    // awaited means the start measured would be one with no library.
    if (!q->browser()->previewsAwaited()) {
        std::fprintf(stderr, "the demo library was not loaded\n");
        return 1;
    }
    return app.exec();
}
