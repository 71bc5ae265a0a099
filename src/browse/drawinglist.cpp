#include "browse/drawinglist.h"

#include "platform/listbox.h"

#include <QFontMetrics>
#include <QHash>
#include <QStyle>

#include <array>

namespace browse {
namespace {

// Text widths as the sum of the characters' advances: what the classic
// list measure gave (no pair kerning), at a fraction of full text shaping.
class AdvanceTable {
public:
    explicit AdvanceTable(const QFontMetrics &fm) : m_fm(fm)
    {
        for (int c = 0; c < int(m_latin1.size()); ++c)
            m_latin1[std::size_t(c)] = fm.horizontalAdvance(QChar(c));
    }

    int width(const QString &text)
    {
        int w = 0;
        for (const QChar c : text)
            w += c.unicode() < m_latin1.size() ? m_latin1[c.unicode()] : other(c);
        return w;
    }

private:
    int other(QChar c)
    {
        auto it = m_other.find(c.unicode());
        if (it == m_other.end())
            it = m_other.insert(c.unicode(), m_fm.horizontalAdvance(c));
        return *it;
    }

    const QFontMetrics &m_fm;
    std::array<int, 256> m_latin1{};
    QHash<char16_t, int> m_other;
};

} // namespace

void fillDrawingList(platform::ListBox *list, const QStringList &labels)
{
    const QFontMetrics fm = list->fontMetrics();
    AdvanceTable advances(fm);
    int widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, advances.width(label));
    const int needed = widest + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int kept = list->Tag.isEmpty() ? 0 : list->Tag.toInt();
    if (!labels.isEmpty() && needed > kept) {
        list->setHorizontalExtent(needed);
        list->Tag = QString::number(needed);
    }
    list->addItems(labels);
}

} // namespace browse
