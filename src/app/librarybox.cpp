// The library box and the index it shows.
#include "app/librarybox.h"

#include "platform/dropdownbox.h"

LibraryBox::LibraryBox(platform::DropDownBox *box, const MainState &state, QObject *parent)
    : QObject(parent), m_box(box), m_state(state)
{
    connect(box, &QComboBox::activated, this, &LibraryBox::pick);   // Combo1_Click
    // Combo1_DropDown: the box offers the index as it is when it opens.
    connect(box, &platform::DropDownBox::aboutToDropDown, this, &LibraryBox::refresh);
}

void LibraryBox::fill()
{
    const QString shown = m_box->currentText();
    m_index = library::Index(m_state.masterFolder);
    m_box->clear();
    m_box->addItem(m_state.userName);
    m_box->addItems(m_index.names());
    showName(shown);
}

// The entry of that name is made the box's current one where it has one:
// the box then takes its own text for no other entry when it loses the
// focus (as it does when its list drops down), and picks nothing by itself.
void LibraryBox::showName(const QString &name)
{
    const int at = m_box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at >= 0)
        m_box->setCurrentIndex(at);
    else
        m_box->setEditText(name);
}

// The box offers what the index names now, and no library that is gone.
// Looked at when the box drops down and when the user acts on the library
// shown.
void LibraryBox::refresh()
{
    if (!m_index.isCurrent())
        fill();
}

browse::Library LibraryBox::named(const QString &name) const
{
    const MainState &k = m_state;
    const bool personal = name.startsWith(k.userName, Qt::CaseInsensitive);
    const bool listed = !personal && library::holdsName(m_index.names(), name);
    return {name, k.listFile(name), personal, k.userName, listed ? k.masterFolder : library::MasterFolder()};
}

browse::Library LibraryBox::shown() const { return named(m_box->currentText()); }

void LibraryBox::pick()
{
    const QString name = m_box->currentText();
    // Whether the box had it from the index, before the box is read afresh.
    const browse::Library library = named(name);
    refresh();
    emit picked(library, name);
}
