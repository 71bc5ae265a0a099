#include "platform/textwidth.h"

#include <cmath>

namespace platform {

TextWidths::TextWidths(const QFont &font) : m_metrics(font)
{
    for (std::size_t c = 0; c < m_latin1.size(); ++c)
        m_latin1[c] = m_metrics.horizontalAdvance(QChar(char16_t(c)));
}

int TextWidths::width(QStringView text)
{
    qreal w = 0;
    for (const QChar c : text)
        w += c.unicode() < m_latin1.size() ? m_latin1[c.unicode()] : advance(c);
    return int(std::ceil(w));
}

qreal TextWidths::advance(QChar c)
{
    auto it = m_other.find(c.unicode());
    if (it == m_other.end())
        it = m_other.insert(c.unicode(), m_metrics.horizontalAdvance(c));
    return *it;
}

} // namespace platform
