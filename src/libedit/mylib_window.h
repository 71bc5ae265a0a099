#pragma once
// What the personal library and print windows share: each opens over the
// hidden main window with the session's context, Esc presses its cancel
// button, and closing it by any means reports closed() once, so the main
// window comes back exactly once.
#include "libedit/mylib_context.h"
#include "platform/forms.h"

#include <QStyle>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QToolButton;

namespace libedit {

class UserWindow : public platform::Form {
    Q_OBJECT
public:
    explicit UserWindow(const LibraryContext &context);

    void Form_Unload(int &cancel) override;

signals:
    void closed();
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // The button Esc presses.
    void setEscapeButton(QAbstractButton *button) { m_escape = button; }
    // Gives the window and each control its designer name.
    void setDesignerNames(const char *window, std::initializer_list<std::pair<QObject *, const char *>> controls);

    const LibraryContext m_context;

private:
    QAbstractButton *m_escape = nullptr;
};

// A button with a picture over its caption, as both windows draw them.
QToolButton *pictureButton(QWidget *parent, const QString &text, QStyle::StandardPixmap icon, const QString &tip = {});
// The background colour of a text or list box.
void setBoxColour(QWidget *box, const QColor &colour);

} // namespace libedit
