#include "platform/displaytext.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace platform {

QString literalCaption(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Desktops without a theme report no small font of their own, and Qt then
// offers one larger than the ordinary text: the ordinary size is the bound.
double readablePointSize()
{
    const double small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF();
    const double general = QGuiApplication::font().pointSizeF();
    const double size = std::min(small > 0 ? small : general, general > 0 ? general : small);
    return size > 0 ? size : 7.0;
}

} // namespace platform
