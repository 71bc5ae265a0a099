#pragma once
// The windows' picture box: the ribbon's panels, tabs, logo and help icon,
// and the black box the viewer sits in.
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace platform {

// A picture box: a background colour, an optional picture drawn at its top
// left corner (or scaled to fit, for the small tab and icon boxes), and
// click / double-click signals.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    // Which image of which list the box shows, for tests and hover logic.
    void setPictureTag(const QString &tag) { m_tag = tag; }
    QString pictureTag() const { return m_tag; }

    void setBackColor(const QColor &c);
    QColor backColor() const { return m_back; }
    // Scale the picture to the box instead of showing it at its own size.
    void setStretch(bool on);
    // Paints the box in place of a picture (the ribbon panels draw
    // themselves at whatever size the window gives them).
    void setPainter(std::function<void(QPainter &, const QRect &)> fn);

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QPixmap m_picture;
    QString m_tag;
    QColor m_back;
    bool m_stretch = false;
    bool m_pressed = false;
    std::function<void(QPainter &, const QRect &)> m_painter;
};

} // namespace platform
