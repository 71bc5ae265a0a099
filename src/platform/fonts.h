#pragma once
// The windows' type: Verdana at a point size of the design. Where Verdana is
// not installed the main window substitutes a narrow sans serif of the same
// build, so every window that asks for it here looks the same.
#include <QFont>
#include <QString>

namespace platform {

// The weight is always set, bold or not, so a control given this font keeps
// it inside a frame whose caption is bold.
inline QFont verdana(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace platform
