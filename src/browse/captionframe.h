#pragma once
// A frame whose caption may be longer than the frame is wide (a message
// naming a long path): the caption is shown shortened in its middle to the
// frame's width, and pointing at it shows it whole.
#include <QGroupBox>

namespace browse {

class CaptionFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

    // The caption as the frame shows it: the title, or as much of it as fits.
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString fitted(const QStyleOptionGroupBox &option) const;
};

} // namespace browse
