#pragma once
// What the personal library and print windows share: each opens over the
// hidden main window with the session's context, Esc presses its cancel
// button, and closing it by any means reports closed() (platform::Form)
// once, so the main window comes back exactly once.
#include "libedit/mylib_context.h"
#include "platform/forms.h"
#include "platform/picturebutton.h"

class QAbstractButton;
class QColor;

namespace platform {
class DialogKeys;
}

namespace libedit {

class UserWindow : public platform::Form {
    Q_OBJECT
public:
    explicit UserWindow(const LibraryContext &context);
    // A window left open takes the session's libraries as they are now.
    void reopen(const LibraryContext &context) { m_context = context; }

signals:
    void helpRequested();

protected:
    // The button Esc presses.
    void setEscapeButton(QAbstractButton *button);

    LibraryContext m_context;
    // How both windows draw their picture buttons.
    static constexpr platform::ButtonLook kButtons{.iconPixels = 24, .minimumWidthTwips = 1000};

private:
    platform::DialogKeys *m_keys;
};

// The background colour of a text or list box.
void setBoxColour(QWidget *box, const QColor &colour);

} // namespace libedit
