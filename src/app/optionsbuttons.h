#pragma once
// How the options dialog and the windows it opens (the font folder, About)
// draw their picture buttons.
#include "platform/picturebutton.h"

inline constexpr platform::ButtonLook kOptionsButtons{.iconPixels = 20, .minimumWidthTwips = 1000};
