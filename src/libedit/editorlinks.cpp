/*
 * Applies the always-on-top option to a window; only 0 and 1 act.
 */
#include "libedit/editorlinks.h"

#include "platform/services.h"

namespace libedit {

void EditorLinks::applyPin(QWidget *window) const
{
    if (alwaysOnTop == 1 || alwaysOnTop == 0)
        platform::SetAlwaysOnTop(window, alwaysOnTop == 1);
}

} // namespace libedit
