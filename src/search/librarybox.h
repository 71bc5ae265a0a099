#pragma once
// The search window's library box: a library is picked from its list, not
// typed. Opening the list unlocks the box for typing; a pick locks it again.
// It lists the libraries of the master folder's index as the index is when
// the list opens: one a colleague added, renamed or deleted since is shown
// as it now is (the index is read again only when it changed).
#include "library/index.h"
#include "library/masterfolder.h"

#include <QComboBox>

namespace search {

class LibraryBox : public QComboBox {
    Q_OBJECT
public:
    explicit LibraryBox(QWidget *parent = nullptr);

    // Lists the libraries of `master`'s index as it is now; the text shown
    // stays.
    void showIndexOf(const library::MasterFolder &master);

    bool isLocked() const;
    void showPopup() override;

private:
    void fill();

    library::MasterFolder m_master;
    // The index as the box lists it.
    library::Index m_index;
};

} // namespace search
