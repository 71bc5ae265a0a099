// A bare Qt window, for bench_startup to compare the program's start-up
// with: the application object and one empty top-level window of the main
// window's first-start size, shown.
#include "shownwatch.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    const ShownWatch watch([&] { return &window; });
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(433, 433);
    window.show();
    return app.exec();
}
