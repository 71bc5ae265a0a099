#pragma once
// The About window: product name, version, platform and notice lines. Ok, any key that types a character (Enter and Esc included) or a
// click on the window's free background closes it and shows the main window.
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

    ClickFrame *Frame1;
    QLabel *Picture1;
    QLabel *lblCompanyProduct;
    QLabel *lblLicenseTo;
    QLabel *lblProductName;
    QLabel *lblVersion;
    QLabel *lblPlatform;
    QFrame *Frame2;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QLineEdit *Text3;
    QFrame *Frame3;
    QToolButton *Command11;   // Ok (Enter)

    // "Version <major>.<minor>.<revision>" of this build.
    static QString versionText();

    void Form_Load() override;

public slots:
    void Command11_Click();
    void Form_KeyPress(QChar key);
    void Frame1_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeAndShowMain();
};
