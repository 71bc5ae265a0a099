#pragma once
// The About window: product name, version, platform and notice lines. Ok,
// any key that types a character (Enter and Esc included) or a click on the
// window's free background closes it; every close reports closed(), so the
// window that opened it comes back.
// Its controls' designer names and handlers: one table, nameControls().
#include "platform/forms.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// A frame that reports clicks on its own free area only, not on the
// controls inside it.
class ClickFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickFrame(QWidget *parent = nullptr) : QFrame(parent) {}
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
private:
    bool m_pressed = false;
};

class frmSplash : public platform::Form {
    Q_OBJECT
public:
    frmSplash();

    // "Version <major>.<minor>.<revision>" of this build.
    static QString versionText();

    void Form_Load() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void nameControls();
    void dismiss();   // unloads the window: Ok, a key, a click on the background

    ClickFrame *aboutFrame = nullptr;   // a click on its free area closes the window
    QLabel *logo = nullptr;
    QLabel *companyLabel = nullptr;
    QLabel *taglineLabel = nullptr;
    QLabel *productLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *platformLabel = nullptr;
    QFrame *noticeFrame = nullptr;
    QLineEdit *makerLine = nullptr;
    QLineEdit *automationLine = nullptr;
    QLineEdit *readersLine = nullptr;
    QFrame *okFrame = nullptr;
    QToolButton *okButton = nullptr;   // Enter
};
