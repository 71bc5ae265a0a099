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

bool LibraryBox::isLocked() const { return lineEdit()->isReadOnly(); }

void LibraryBox::showPopup()
{
    lineEdit()->setReadOnly(false);
    QComboBox::showPopup();
}

} // namespace search
