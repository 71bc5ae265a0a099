// The main window's type by its size, the empty grid's prompt fitted to
// its box, and the window's minimum size: the smallest size, in the
// design's proportions, at which every caption the user reads on the
// ribbon is shown whole. The controls shrink with the window but their
// type stops at a readable size, so below some size a caption no longer
// fits its control; how small that is depends on the fonts the desktop
// has, so it is measured, not fixed.
#include "app/typescale.h"

#include "app/ribbon_widgets.h"
#include "platform/displaytext.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace {

// The size a control has when the window is `scale` times its design, less
// a pixel for the rounding of its edges.
QSize scaled(const QSize &design, double scale)
{
    return {int(std::floor(design.width() * scale)) - 1, int(std::floor(design.height() * scale)) - 1};
}

bool boxCaptionFits(const QAbstractButton *box, const QFont &font, const QSize &room)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.fontMetrics = QFontMetrics(font);
    option.text = box->text();
    const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, box->text());
    const auto kind = qobject_cast<const QRadioButton *>(box) ? QStyle::CT_RadioButton : QStyle::CT_CheckBox;
    return box->style()->sizeFromContents(kind, &option, text, box).width() <= room.width();
}

bool captionFits(const QWidget *control, const QFont &font, const QSize &room)
{
    if (const auto *button = qobject_cast<const GraphicButton *>(control))
        return button->captionFits(font, room);
    if (const auto *box = qobject_cast<const QAbstractButton *>(control))
        return boxCaptionFits(box, font, room);
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return QFontMetrics(font).horizontalAdvance(label->text()) <= room.width();
    return true;
}

} // namespace

TypeScale::TypeScale(QWidget *window, QSize design, QLabel *fitted)
    : QObject(window), m_window(window), m_design(design), m_fitted(fitted)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (!w->objectName().isEmpty())
            m_designFonts.append({w, w->font().pointSizeF()});
    m_readablePoints = platform::readablePointSize();
    // A hidden prompt is fitted when it is shown.
    fitted->installEventFilter(this);
}

void TypeScale::follow()
{
    const double ratio = std::min(double(m_window->width()) / m_design.width(),
                                  double(m_window->height()) / m_design.height());
    for (const auto &[w, pt] : std::as_const(m_designFonts)) {
        if (!w || pt <= 0)
            continue;
        QFont f = w->font();   // keeps bold as the handlers set it
        f.setPointSizeF(typeSize(pt, ratio));
        w->setFont(f);
    }
    fitPrompt();
}

void TypeScale::readableChanged()
{
    m_readablePoints = platform::readablePointSize();
    follow();
}

bool TypeScale::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == m_fitted)
        fitPrompt();
    return QObject::eventFilter(watched, event);
}

// The prompt gives way where its box has become too small for it. Each
// size tried is a font loaded and the prompt laid out again, so a hidden
// prompt is left until it is shown.
void TypeScale::fitPrompt()
{
    if (m_fitted->isHidden())
        return;
    QFont f = m_fitted->font();
    const QRect box = m_fitted->contentsRect();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    while (f.pointSizeF() - 0.5 >= m_readablePoints
           && QFontMetrics(f).boundingRect(box, flags, m_fitted->text()).height() > box.height())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    m_fitted->setFont(f);
}

double TypeScale::typeSize(double designPoints, double ratio) const
{
    const double scale = std::clamp(ratio, 0.7, 1.5);
    // Never below what the desktop calls readable, unless designed so.
    return std::max(designPoints * scale, std::min(designPoints, m_readablePoints));
}

bool TypeScale::captionsWholeAt(const std::vector<Caption> &captions, double scale) const
{
    for (const Caption &caption : captions) {
        QWidget *control = caption.control;
        const auto design = std::find_if(m_designFonts.cbegin(), m_designFonts.cend(),
                                         [control](const auto &f) { return f.first == control; });
        QFont font = control->font();
        if (design != m_designFonts.cend())
            font.setPointSizeF(typeSize(design->second, scale));
        font.setBold(font.bold() || caption.turnsBold);
        if (!captionFits(control, font, scaled(control->size(), scale)))
            return false;
    }
    return true;
}

// The smallest percentage of the design size at which all fit, found by
// halving (fitting only gets easier as the window grows). Where the
// desktop's type is wider than the design's it lies above 100.
QSize TypeScale::captionsWholeMinimum(const std::vector<Caption> &captions) const
{
    const auto fitAt = [&](int percent) { return captionsWholeAt(captions, percent / 100.0); };
    const bool designFits = fitAt(100);
    int fails = designFits ? 50 : 100, fits = designFits ? 100 : 150;
    if (designFits && fitAt(fails))
        fits = fails;
    while (fits - fails > 1) {
        const int mid = (fails + fits) / 2;
        (fitAt(mid) ? fits : fails) = mid;
    }
    return {int(std::ceil(m_design.width() * fits / 100.0)), int(std::ceil(m_design.height() * fits / 100.0))};
}
