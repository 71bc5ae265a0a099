#include "app/help.h"
#include "app/images.h"
#include "app/quorvel.h"

#include "platform/forms.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setWindowIcon(QIcon(images::logo(64)));
    QApplication::setQuitOnLastWindowClosed(false);
    // The program ends when no window is left loaded.
    platform::forms::setOnAllUnloaded([] { QCoreApplication::quit(); });
    platform::forms::get<Quorvel>();
    const int code = app.exec();
    // The help window opened last goes with the program.
    Globals::releaseHelpViewer();
    return code;
}
