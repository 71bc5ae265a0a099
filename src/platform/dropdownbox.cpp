/*
 * Emits aboutToDropDown synchronously, before the base class builds the popup.
 */
#include "platform/dropdownbox.h"

namespace platform {

void DropDownBox::showPopup()
{
    emit aboutToDropDown();
    QComboBox::showPopup();
}

} // namespace platform
