#include "app/quorvel.h"

#include "platform/forms.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The program ends when no window is left loaded.
    platform::forms::setOnAllUnloaded([] { QCoreApplication::quit(); });
    platform::forms::get<Quorvel>();
    return app.exec();
}
