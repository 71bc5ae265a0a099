#pragma once
// A combo box that says when its list is about to drop down, before the
// list is laid out: its holder can bring the entries up to date first, so
// the list the user opens is the one they pick from.
#include <QComboBox>

namespace platform {

class DropDownBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void aboutToDropDown();
};

} // namespace platform
