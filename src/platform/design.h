#pragma once
// The windows' controls as the design places and paints them: a control at
// its design place in twips, the design's colours, a control given its
// background (and text colour).
#include "platform/services.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace platform {

// A control of type W at its design place (twips) within `parent`.
template <class W> W *make(QWidget *parent, int l, int t, int w, int h)
{
    auto *c = new W(parent);
    c->setGeometry(twipsRect(l, t, w, h));
    return c;
}

inline const QColor kDesignGrey(128, 128, 128);
inline const QColor kDesignCream(254, 252, 240);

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

} // namespace platform
