#pragma once
// Helpers that build the main window's controls from their design data
// (twips, colours, fonts); shared by the window's layout files only.
#include "platform/fonts.h"
#include "platform/services.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace layout {

inline const QColor kGrey(128, 128, 128);
inline const QColor kCream(254, 252, 240);
inline const QColor kPanelFace(240, 240, 240);

// A control of type W at its design place (twips). Its designer name comes
// from the window's one table of names.
template <class W> W *make(QWidget *parent, int l, int t, int w, int h)
{
    auto *c = new W(parent);
    c->setGeometry(platform::twipsRect(l, t, w, h));
    return c;
}

// The control's background (and text colour, when given).
inline void setBack(QWidget *w, const QColor &back, const QColor &fore = QColor())
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
    if (fore.isValid()) {
        pal.setColor(QPalette::Text, fore);
        pal.setColor(QPalette::WindowText, fore);
    }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The window's client area in the design.
inline QSize designClient() { return platform::twipsRect(0, 0, 10455, 8550).size(); }

using platform::verdana;

} // namespace layout
