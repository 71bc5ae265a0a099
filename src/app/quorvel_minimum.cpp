// The window's minimum size: the smallest size, in the design's proportions,
// at which every caption the user reads on the ribbon is shown whole. The
// controls shrink with the window but their type stops at a readable size,
// so below some size a caption no longer fits its control; how small that
// is depends on the fonts the desktop has, so it is measured, not fixed.
#include "app/quorvel.h"

#include "app/ribbon_build.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A caption that must show whole, and whether it is ever drawn bold (the
// selected insert mode, a button under the mouse).
struct Caption {
    QWidget *control;
    bool turnsBold;
};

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

double Quorvel::typeSize(double designPoints, double ratio) const
{
    const double scale = std::clamp(ratio, 0.7, 1.5);
    // Never below what the desktop calls readable, unless designed so.
    return std::max(designPoints * scale, std::min(designPoints, m_readablePoints));
}

bool Quorvel::captionsWholeAt(double scale) const
{
    std::vector<Caption> captions = {
        {previousButton, true}, {nextButton, true}, {insertButton, true}, {viewQueueButton, false},
        {searchButton, true}, {libraryButton, false}, {optionsButton, false}, {myLibButton, false},
        {printLibraryButton, true},
    };
    for (QAbstractButton *mode : optionsPanel->modeButtons())
        captions.push_back({mode, true});
    for (QWidget *option : optionsPanel->optionCaptions())
        captions.push_back({option, false});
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

// Measured on the controls at their design places, before the window is
// first resized: the smallest percentage of the design size at which all
// fit, found by halving (fitting only gets easier as the window grows).
// Where the desktop's type is wider than the design's it lies above 100.
QSize Quorvel::captionsWholeMinimum() const
{
    const bool designFits = captionsWholeAt(1.0);
    int fails = designFits ? 50 : 100, fits = designFits ? 100 : 150;
    if (designFits && captionsWholeAt(fails / 100.0))
        fits = fails;
    while (fits - fails > 1) {
        const int mid = (fails + fits) / 2;
        (captionsWholeAt(mid / 100.0) ? fits : fails) = mid;
    }
    const QSize design = layout::designClient();
    return {int(std::ceil(design.width() * fits / 100.0)), int(std::ceil(design.height() * fits / 100.0))};
}
