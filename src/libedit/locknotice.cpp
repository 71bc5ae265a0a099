/*
 * Shows the notice the master folder's last change left, if any, in an OK-only warning box.
 */
#include "libedit/locknotice.h"

#include "platform/messagebox.h"

namespace libedit {

void tellLockNotice(const library::MasterFolder &master)
{
    if (const QString notice = master.takeLockNotice(); !notice.isEmpty())
        platform::MessageBox(notice, platform::vbOKOnly | platform::vbExclamation);
}

} // namespace libedit
