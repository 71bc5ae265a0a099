#include "app/quorvel.h"

#include "platform/services.h"

Quorvel::Quorvel()
{
    setObjectName(QStringLiteral("Quorvel"));
    setWindowTitle(QStringLiteral("Quorvel"));
}

void Quorvel::Form_Load()
{
    setGeometry(platform::twipsRect(1000, 1000, 6500, 6500));
    show();
}
