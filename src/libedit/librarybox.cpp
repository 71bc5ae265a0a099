/*
 * Keeps a library combo box's text read-only until its list is dropped down; a pick from the list
 * locks it again and emits chosen(), and user edits pass on as typed().
 */
#include "libedit/librarybox.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace libedit {

LibraryBox::LibraryBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setLocked(true);
    connect(this, &QComboBox::activated, this, [this] {
        setLocked(true);
        emit chosen();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, &LibraryBox::typed);
}

void LibraryBox::setLocked(bool locked)
{
    lineEdit()->setReadOnly(locked);
}

bool LibraryBox::isLocked() const
{
    return lineEdit()->isReadOnly();
}

void LibraryBox::setNames(const QStringList &sortedNames)
{
    const QString shown = currentText();
    // Blocked signals keep the refill unreported; the text shown before clear() is put back.
    const QSignalBlocker quiet(this);
    clear();
    addItems(sortedNames);
    setEditText(shown);
}

QStringList LibraryBox::names() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void LibraryBox::showPopup()
{
    setLocked(false);
    QComboBox::showPopup();
}

} // namespace libedit
