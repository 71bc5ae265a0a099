/*
 * Gives each row's control its object name, then runs that row's wiring against the window, one
 * row at a time.
 */
#include "platform/controltable.h"

namespace platform {

void nameAndWire(QObject *window, std::initializer_list<ControlRow> table)
{
    for (const ControlRow &row : table) {
        row.control()->setObjectName(QLatin1String(row.name()));
        row.wire(window);
    }
}

} // namespace platform
