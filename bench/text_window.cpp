// The floor of bench_startup: the bare window (bare_window.cpp) with what any
// window in the program's look pays before its first paint, whatever the
// program does: the type (the font configuration read, the first faces and
// glyphs) and one framed group in the widget style the program runs under
// (its pictures read, a frame as tall as the drawing list's painted). The
// program's start-up over this, both over the bare window, is the part of
// its start that is its own.
#include "shownwatch.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::substituteVerdana();
    QWidget window;
    const ShownWatch watch([&] { return &window; });
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(433, 433);
    auto *frame = new QGroupBox(QStringLiteral("Drawing Label"), &window);
    frame->setFont(platform::verdana(9, true));
    frame->setGeometry(8, 8, 193, 417);
    auto *line = new QLabel(QStringLiteral("Demo Details"), frame);
    line->setFont(platform::verdana(8.25));
    line->setGeometry(8, 24, 177, 16);
    window.show();
    return app.exec();
}
