#pragma once
// The windows' type: Verdana at a point size of the design. Where Verdana is
// not installed the main window substitutes a narrow sans serif of the same
// build, so every window that asks for it here looks the same.
#include <QFont>
#include <QString>

namespace platform {

// Where Verdana is not installed, a narrow sans serif of the same build
// stands in for it, so captions keep to their buttons.
inline void substituteVerdana()
{
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans Condensed"));
}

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
