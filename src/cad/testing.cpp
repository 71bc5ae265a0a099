#include "cad/testing.h"

#include "cad/connection.h"

namespace cad::testing {

QJsonObject hostState(const Application &app)
{
    return app.connection()->call(QStringLiteral("Host.State")).toObject();
}

void typeInput(const Application &app, const QString &text)
{
    app.connection()->call(QStringLiteral("Host.Type"), {text});
}

void cancelInput(const Application &app)
{
    app.connection()->call(QStringLiteral("Host.Cancel"));
}

void releaseHeld(const Application &app)
{
    app.connection()->call(QStringLiteral("Host.Release"));
}

void quitHost(const Application &app)
{
    try {
        app.connection()->call(QStringLiteral("Host.Quit"));
    } catch (const Error &) {
        // gone before it answered: that is what was asked
    }
}

} // namespace cad::testing
