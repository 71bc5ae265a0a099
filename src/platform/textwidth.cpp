/*
 * Sums per-character advances from QFontMetricsF and caches each one: width() takes a cached
 * advance when there is one, and otherwise calls advance(), which asks the font and stores the
 * answer.
 */
#include "platform/textwidth.h"

#include <cmath>

namespace platform {

TextWidths::TextWidths(const QFont &font) : m_metrics(font)
{
    m_latin1.fill(-1);
}

int TextWidths::width(QStringView text)
{
    qreal w = 0;
    for (const QChar c : text) {
        const qreal known = c.unicode() < m_latin1.size() ? m_latin1[c.unicode()] : -1;
        w += known >= 0 ? known : advance(c);
    }
    // Rounded up only once, at the end, so the fractions add up first: three advances of 2.4 give
    // 7.2, which becomes 8.
    return int(std::ceil(w));
}

qreal TextWidths::advance(QChar c)
{
    if (c.unicode() < m_latin1.size())
        return m_latin1[c.unicode()] = m_metrics.horizontalAdvance(c);
    auto it = m_other.find(c.unicode());
    if (it == m_other.end())
        it = m_other.insert(c.unicode(), m_metrics.horizontalAdvance(c));
    return *it;
}

} // namespace platform
