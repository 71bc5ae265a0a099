#pragma once
// The main window's library box: the user's own library, then the libraries
// the master folder's index names, filled afresh whenever the index has
// changed since (a colleague added, renamed or deleted a library). A pick
// reports the library chosen, with whether the index named it.
#include "app/mainstate.h"
#include "browse/librarybrowser.h"
#include "library/index.h"

#include <QObject>

namespace platform {
class DropDownBox;
}

class LibraryBox : public QObject {
    Q_OBJECT
public:
    // `box` shows the libraries of the session `state` keeps.
    LibraryBox(platform::DropDownBox *box, const MainState &state, QObject *parent);

    // Filled from the index as it is now, with the text it shows kept.
    void fill();
    // Filled afresh when the index changed since it was; a look costs one
    // stat.
    void refresh();
    // Shows `name`, as the entry of that name where the box has one.
    void showName(const QString &name);
    // The library whose name the box shows.
    browse::Library shown() const;

signals:
    // The user picked `library` (named `name`) in the box.
    void picked(const browse::Library &library, const QString &name);

private:
    void pick();
    browse::Library named(const QString &name) const;

    platform::DropDownBox *m_box;
    const MainState &m_state;
    // The index as the box shows it.
    library::Index m_index;
};
