#include "search/librarybox.h"

#include <QLineEdit>

namespace search {

LibraryBox::LibraryBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setReadOnly(true);
    connect(this, &QComboBox::activated, this, [this] { lineEdit()->setReadOnly(true); });
}

void LibraryBox::showIndexOf(const library::MasterFolder &master)
{
    m_master = master;
    fill();
}

void LibraryBox::fill()
{
    const QString shown = currentText();
    m_index = library::Index(m_master);
    clear();
    addItems(m_index.names());
    setEditText(shown);
}

bool LibraryBox::isLocked() const { return lineEdit()->isReadOnly(); }

// The list offers what the index names now: the box may have been open for
// a long time, and a colleague may have changed the index meanwhile.
void LibraryBox::showPopup()
{
    if (!m_index.isCurrent())
        fill();
    lineEdit()->setReadOnly(false);
    QComboBox::showPopup();
}

} // namespace search
