#include "app/help.h"
#include "app/program.h"
#include "app/quorvel.h"

#include "platform/forms.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    program::prepare();
    platform::forms::get<Quorvel>();
    const int code = app.exec();
    // The help window opened last goes with the program.
    Globals::releaseHelpViewer();
    return code;
}
