#include "platform/displaytext.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>

namespace platform {

QString literalCaption(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Desktops without a theme report no small font of their own, and Qt then
// offers one larger than the ordinary text; the small font is then taken
// as four fifths of the ordinary one, as desktops that have both set them.
double readablePointSize()
{
    const double small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF();
    double general = QGuiApplication::font().pointSizeF();
    if (general <= 0)
        general = 9;
    return small > 0 && small < general ? small : general * 0.8;
}

void showFromStart(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

} // namespace platform
