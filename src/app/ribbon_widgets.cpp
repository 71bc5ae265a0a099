#include "app/ribbon_widgets.h"

#include <QDateTime>
#include <QEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>

// ---- StatusBar ----

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    const int stretch[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
        m_panels[i]->setTextFormat(Qt::PlainText); // user and library names shown as they are
        addWidget(m_panels[i], stretch[i]);
    }
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::tick);
    m_clock->start(1000);
    tick();
}

void StatusBar::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    m_panels[0]->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_panels[1]->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

// ---- GraphicButton ----

namespace {
// The caption sits at the bottom of the face, inside this margin.
constexpr int kFaceMargin = 3;
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
} // namespace

GraphicButton::GraphicButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::TabFocus);
}

void GraphicButton::setPicture(const QPixmap &picture, const QString &tag)
{
    m_tag = tag;
    setIconSize(picture.deviceIndependentSize().toSize());
    setIcon(QIcon(picture));
}

void GraphicButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton face;
    face.initFrom(this);
    face.features = QStyleOptionButton::None;
    if (isDown())
        face.state |= QStyle::State_Sunken;
    else
        face.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &face, &p, this);

    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    const int m = kFaceMargin;
    QRect inner = rect().adjusted(m, m, -m, -m).translated(shift);
    const QString caption = text();
    if (!caption.isEmpty()) {
        const QRect textRect = captionRect().translated(shift);
        inner.setBottom(textRect.top() - 1);
        style()->drawItemText(&p, textRect, kCaptionFlags, palette(), isEnabled(), caption, QPalette::ButtonText);
    }
    if (icon().isNull() || inner.height() < 4)
        return;
    // The picture at its own size, or smaller when the button is smaller.
    QSize s = iconSize().scaled(inner.size(), Qt::KeepAspectRatio);
    if (s.width() > iconSize().width())
        s = iconSize();
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QPixmap pm = icon().pixmap(s, devicePixelRatio(), mode);
    const QRect target(QPoint(inner.center().x() - s.width() / 2 + 1, inner.center().y() - s.height() / 2 + 1), s);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, pm);
}

QRect GraphicButton::captionRect() const
{
    const int m = kFaceMargin;
    const QRect inner = rect().adjusted(m, m, -m, -m);
    const QRect need = fontMetrics().boundingRect(inner, kCaptionFlags, text());
    if (need.height() <= inner.height())
        return QRect(inner.left(), inner.bottom() - need.height() + 1, inner.width(), need.height());
    // Taller than the face within its margins (a low button, large type): the
    // lines take the margins too, evenly, rather than be cut.
    const int h = std::min(need.height(), height());
    return QRect(inner.left(), (height() - h) / 2, inner.width(), h);
}

bool GraphicButton::captionFits(const QFont &font, const QSize &size) const
{
    const int m = kFaceMargin;
    const QRect inner = QRect(QPoint(), size).adjusted(m, m, -m, -m);
    const QRect need = QFontMetrics(font).boundingRect(inner, kCaptionFlags, text());
    // Its lines may run into the margins, not past the face.
    return need.width() <= inner.width() && need.height() <= size.height();
}

// ---- FittingIndicatorStyle ----

int FittingIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                       const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        // From the type, so every box of a group gets the same size; the
        // option's type where one is given (a size worked out for another).
        if (option)
            return std::clamp(option->fontMetrics.height() - 3, 7, base);
        return widget ? std::clamp(widget->fontMetrics().height() - 3, 7, base) : base;
    default:
        return base;
    }
}
