#pragma once
// Small widgets of the main window's frame: the picture box (panels, tabs,
// logo, help icon), the graphical button and the status bar with its four
// panels.
#include "platform/picturebox.h"

#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QRect>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QTimer;

using PictureBox = platform::PictureBox;

// A graphical button: a button face with its picture centred above its
// caption (wrapped to the button's width); the picture shrinks with the
// button when the window is made smaller.
class GraphicButton : public QToolButton {
    Q_OBJECT
public:
    explicit GraphicButton(QWidget *parent = nullptr);
    // Which image of which list the button shows ("3:15"), for tests and
    // the hover logic.
    void setPicture(const QPixmap &picture, const QString &tag);
    QString pictureTag() const { return m_tag; }
    // Whether the caption shows whole on a button of `size` in `font`.
    bool captionFits(const QFont &font, const QSize &size) const;
    // Where the caption is drawn on the face (unpressed): wide as the face
    // within its margins, tall as its lines, at the foot of the face; on a
    // face too low for them it takes the margins too.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_tag;
};

// Check-box and option-button indicators that stay round and whole when
// the window is made small: never taller than their control.
class FittingIndicatorStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

// Status bar with four panels: 1 the date, 2 the time (both kept current by
// the bar itself), 3 and 4 free text.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    // Panel 1 to 4.
    QLabel *Panels(int n) const { return m_panels[n - 1]; }
    QString panelText(int n) const { return Panels(n)->text(); }
    void setPanelText(int n, const QString &text) { Panels(n)->setText(text); }

private:
    void tick();
    QLabel *m_panels[4] = {};
    QTimer *m_clock = nullptr;
};
