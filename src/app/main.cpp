#include "app/help.h"
#include "app/program.h"
#include "app/quorvel.h"

#include "jobs/jobs.h"
#include "platform/forms.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    program::prepare();
    // The program's work that waits; ends before the application, waiting
    // for none of it.
    jobs::Jobs jobs;
    platform::forms::getOrMake<Quorvel>(jobs);
    const int code = app.exec();
    // The help window opened last goes with the program.
    Globals::releaseHelpViewer();
    return code;
}
