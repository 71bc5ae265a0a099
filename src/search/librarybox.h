#pragma once
// The search window's library box: a library is picked from its list, not
// typed. Opening the list unlocks the box for typing; a pick locks it again.
#include <QComboBox>

namespace search {

class LibraryBox : public QComboBox {
    Q_OBJECT
public:
    explicit LibraryBox(QWidget *parent = nullptr);

    bool isLocked() const;
    void showPopup() override;
};

} // namespace search
