#pragma once
// Widths of list texts as the sum of their characters' advances, without
// pair kerning: what the classic list measure gave, at a small part of the
// cost of shaping each text (a search adds thousands of paths, a library
// tens of thousands of labels).
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

#include <array>

namespace platform {

class TextWidths {
public:
    explicit TextWidths(const QFont &font);

    // Whole pixels, rounded up.
    int width(QStringView text);

private:
    qreal advance(QChar c);

    QFontMetricsF m_metrics;
    // Each character's advance is asked of the font when it first occurs:
    // the first advance of a glyph loads it, and a list uses few of them.
    std::array<qreal, 256> m_latin1;   // negative: not asked yet
    QHash<char16_t, qreal> m_other;
};

} // namespace platform
