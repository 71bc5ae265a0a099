#pragma once
// Rows that hold a whole line of their font. The style makes a row as high
// as the font's declared line, rounded, and clips the text to it; at the
// windows' small type, accents over capitals reach above that line and the
// underscore below it, so "TÜR" read "TUR" and "DOOR_SINGLE" "DOOR SINGLE".
// Every list box and folder list takes its rows from this delegate.
#include <QFont>
#include <QStyledItemDelegate>

namespace platform {

class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // How the font's ink sits on its line, measured once for each font.
    struct Ink {
        qreal ascent = 0;    // the declared line, as the style lays text out
        int line = 0;
        int above = 0;       // pixels of ink above and below the baseline
        int below = 0;
    };
    const Ink &ink(const QStyleOptionViewItem &option) const;

    mutable QFont m_font;
    mutable Ink m_ink;
    mutable bool m_measured = false;
};

// The room the style leaves beside an entry's text, both sides together.
int textMargins(const QWidget *view);

} // namespace platform
