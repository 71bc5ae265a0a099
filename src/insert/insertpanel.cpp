/*
 * Builds the insert panel's mode buttons, frames and option controls from a PanelLook given in
 * twips. It keeps their enabled state, background and emphasis in step with the chosen mode's
 * Takes, and writes the user's choices to UserSettings. After each change it emits optionsChanged
 * with the current PanelOptions. The constructor builds, sizes and marks the design mode, and only
 * then connects the handlers. restore binds the settings and fills the controls, either aloud
 * through the handlers with writing suppressed, or quietly with their signals blocked.
 */
#include "insert/insertpanel.h"

#include "platform/services.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace insert {
namespace {

QRect twipsRect(const Twips &t) { return platform::twipsRect(t.left, t.top, t.width, t.height); }

const ModeButton &faceOf(const ModeRow &row, PanelLook::Face face)
{
    // Any face other than Ribbon takes the search button's caption and place.
    return face == PanelLook::Face::Ribbon ? row.ribbonButton : row.searchButton;
}

// A background of its own, over the panel's.
void fill(QWidget *w, const QColor &back)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
    w->setPalette(pal);
    // The Window colour is painted only because auto-fill is on; Base colours the text area of an
    // editable control.
    w->setAutoFillBackground(true);
}

} // namespace

InsertPanel::InsertPanel(const PanelLook &look, QWidget *parent) : QWidget(parent), m_look(look)
{
    // Named so that the window's resizer keeps it, and its controls, in proportion.
    setObjectName(QStringLiteral("InsertPanel"));
    build();
    // From the container's corner to the controls' far edges, beneath the
    // container's other controls.
    QRect extent;
    // Only direct children are counted, so a control inside a frame counts through the frame's own
    // rectangle.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        extent |= w->geometry();
    // QRect's right() and bottom() are inclusive, hence the +1. For example, a child spanning x 0
    // to 99 gives a panel 100 pixels wide.
    setGeometry(0, 0, extent.right() + 1, extent.bottom() + 1);
    lower();
    // The design's mode, marked as the window shows it before anything is restored.
    button(look.designMode)->setChecked(true);
    emphasise(look.designMode);
    m_explode->setEnabled(modeRow(look.designMode).takes.explode);
    wire();
}

QWidget *InsertPanel::containerOf(int frame)
{
    // A negative frame index means the panel itself. Any other index must exist in m_frames, which
    // build fills before it creates any control.
    return frame < 0 ? this : m_frames[std::size_t(frame)];
}

// In the design's order, which is also the order Tab goes through them
// and, where controls overlap, the later one lies on top.
void InsertPanel::build()
{
    for (const PanelLook::Frame &f : m_look.frames) {
        auto *frame = new QGroupBox(this);
        frame->setObjectName(QLatin1String(f.designerName));
        frame->setGeometry(twipsRect(f.place));
        // Frames are made first, so they lie beneath the controls and their indexes follow the
        // look's list of frames.
        m_frames.push_back(frame);
    }
    std::vector<const ModeRow *> rows;
    for (const ModeRow &row : modes())
        rows.push_back(&row);
    // A stable sort keeps the modes() order for buttons with the same top, so Tab order among them
    // is the table's.
    std::stable_sort(rows.begin(), rows.end(), [this](const ModeRow *a, const ModeRow *b) {
        return faceOf(*a, m_look.face).place.top < faceOf(*b, m_look.face).place.top;
    });
    for (const ModeRow *row : rows) {
        buildModeButton(*row);
        // The explode box follows the named mode's button in Tab order. When no mode matches, it
        // is built after the last button instead.
        if (m_look.explodeAfter == row->mode)
            m_explode = buildControl<QCheckBox>(m_look.explode);
    }
    if (!m_explode)
        m_explode = buildControl<QCheckBox>(m_look.explode);
    m_autoScale = buildControl<QCheckBox>(m_look.autoScale);
    m_scaleLabel = buildControl<QLabel>(m_look.scaleLabel);
    m_scaleBox = buildControl<QLineEdit>(m_look.scaleBox);
    m_scaleBox->setText(QLatin1String(m_look.designScale));
    // It starts out of use; showModeOptions or showTypedScale turn it on for a mode that takes a
    // scale.
    m_scaleBox->setEnabled(false);
    m_scaleBox->setAutoFillBackground(true);
}

void InsertPanel::buildModeButton(const ModeRow &row)
{
    const ModeButton &face = faceOf(row, m_look.face);
    auto *b = new QRadioButton(QString::fromUtf8(face.caption), containerOf(m_look.modeFrame));
    b->setObjectName(QLatin1String(face.designerName));
    b->setGeometry(twipsRect(face.place));
    if (face.tip)
        b->setToolTip(QString::fromUtf8(face.tip));
    m_modeButtons.emplace_back(row.mode, b);
}

template <class W> W *InsertPanel::buildControl(const PanelLook::Control &control)
{
    // The type must have setText, even when the caption is empty; QCheckBox, QLabel and QLineEdit
    // do.
    auto *w = new W(containerOf(control.frame));
    w->setObjectName(QLatin1String(control.designerName));
    if (control.caption)
        w->setText(QString::fromUtf8(control.caption));
    w->setGeometry(twipsRect(control.place));
    if (control.back)
        fill(w, *control.back);
    return w;
}

QRadioButton *InsertPanel::button(Mode mode) const
{
    const auto it = std::find_if(m_modeButtons.cbegin(), m_modeButtons.cend(),
                                 [mode](const auto &b) { return b.first == mode; });
    // The end iterator is not checked, so `mode` must be one that build gave a button.
    return it->second;
}

// A check box or option button runs its work on every change of its value,
// by the user or the program; an option button only as it becomes chosen.
void InsertPanel::wire()
{
    for (const auto &[mode, b] : m_modeButtons)
        connect(b, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on)
                modeSelected(mode);
        });
    connect(m_autoScale, &QCheckBox::toggled, this, &InsertPanel::autoScaleToggled);
    connect(m_explode, &QCheckBox::toggled, this, &InsertPanel::explodeToggled);
    // report runs on every text change, showFactor's included. Storing happens only on the user's
    // own edits or key releases, because textEdited is not emitted for setText.
    connect(m_scaleBox, &QLineEdit::textChanged, this, &InsertPanel::report);
    if (m_look.storesScaleOnKeyRelease)
        m_scaleBox->installEventFilter(this);
    else
        connect(m_scaleBox, &QLineEdit::textEdited, this, &InsertPanel::storeScale);
}

bool InsertPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Every key released stores the text as it then stands, changed or not.
    if (watched == m_scaleBox && event->type() == QEvent::KeyRelease)
        storeScale();
    // The event is never consumed, so the box still handles the key.
    return QWidget::eventFilter(watched, event);
}

PanelOptions InsertPanel::options() const
{
    PanelOptions o;
    o.mode = mode();
    o.autoScale = m_autoScale->isChecked();
    o.explode = m_explode->isChecked();
    o.typedScale = m_scaleBox->text();
    return o;
}

Mode InsertPanel::mode() const
{
    for (const auto &[mode, b] : m_modeButtons)
        if (b->isChecked())
            return mode;
    // With no button checked, the design's mode is reported.
    return m_look.designMode;
}

std::vector<QAbstractButton *> InsertPanel::modeButtons() const
{
    std::vector<QAbstractButton *> out;
    for (const auto &b : m_modeButtons)
        out.push_back(b.second);
    return out;
}

std::vector<QWidget *> InsertPanel::optionCaptions() const { return {m_explode, m_autoScale, m_scaleLabel}; }

// m_restoring stays true while the returned object lives, and gets its previous value back when it
// goes.
QScopedValueRollback<bool> InsertPanel::restoring() { return QScopedValueRollback<bool>(m_restoring, true); }

void InsertPanel::choose(Mode mode) { button(mode)->setChecked(true); }

void InsertPanel::setAutoScale(bool on) { m_autoScale->setChecked(on); }

void InsertPanel::showFactor(const QString &factor) { m_scaleBox->setText(factor); }

void InsertPanel::setQueueOnly(bool on)
{
    // When Queue was already chosen, no toggled signal comes, hence the explicit emphasise below.
    // Turning queue-only off enables the other buttons again but leaves Queue chosen.
    if (on)
        choose(Mode::Queue);
    for (const auto &[mode, b] : m_modeButtons)
        if (mode != Mode::Queue)
            b->setEnabled(!on);
    if (on)
        emphasise(Mode::Queue);
}

void InsertPanel::modeSelected(Mode mode)
{
    const ModeRow &row = modeRow(mode);
    emphasise(mode);
    showModeOptions(row.takes);
    // The Queue mode is stored only when the look allows it, and no mode is stored during a
    // restore.
    if (!m_restoring && (mode != Mode::Queue || m_look.storesQueue))
        m_settings.setInsertMode(row.stored);
    emit modeChosen(mode);
    report();
}

void InsertPanel::autoScaleToggled()
{
    const bool on = m_autoScale->isChecked();
    // Under ByAutoScale, the scale box is in use exactly when AutoScale is off, whatever the mode.
    // Otherwise the mode's Takes decide, through showTypedScale.
    if (m_look.scaleRule == PanelLook::ScaleRule::ByAutoScale) {
        m_scaleBox->setEnabled(!on);
        m_scaleLabel->setEnabled(!on);
        setScaleBack(!on);
    } else {
        showTypedScale();
    }
    // Restored from the file: writing it back would only take its lock.
    if (!m_restoring)
        m_settings.setAutoScale(on);
    unlockScaleOnce();
    report();
}

void InsertPanel::explodeToggled()
{
    if (m_look.storesExplode && !m_restoring)
        m_settings.setExplode(m_explode->isChecked());
    report();
}

void InsertPanel::storeScale() { m_settings.setTypedScale(m_scaleBox->text()); }

void InsertPanel::emphasise(Mode chosen)
{
    for (const auto &[mode, b] : m_modeButtons) {
        QFont f = b->font();
        // The look decides whether the chosen mode is shown in bold or in italic; every other
        // button loses that style.
        if (m_look.emphasis == PanelLook::Emphasis::Bold)
            f.setBold(mode == chosen);
        else
            f.setItalic(mode == chosen);
        b->setFont(f);
    }
}

// The options a mode takes are in use while it is chosen; out of use, a
// box keeps its tick and the scale box its text.
void InsertPanel::showModeOptions(const Takes &takes)
{
    m_autoScale->setEnabled(takes.autoScale);
    m_explode->setEnabled(takes.explode);
    // ByModeAndAutoScale hands the scale box to showTypedScale and skips unlockScaleOnce.
    if (m_look.scaleRule == PanelLook::ScaleRule::ByModeAndAutoScale) {
        showTypedScale();
        return;
    }
    m_scaleLabel->setEnabled(takes.scale);
    m_scaleBox->setEnabled(takes.scale);
    // A mode without a scale leaves the box's background as it was.
    if (!takes.scale)
        return;
    setScaleBack(true);
    // When a mode takes both a scale and AutoScale and AutoScale is ticked, the label and box go
    // out of use and the box shows the button face.
    if (takes.autoScale && m_autoScale->isChecked()) {
        m_scaleBox->setEnabled(false);
        setScaleBack(false);
        m_scaleLabel->setEnabled(false);
    }
    unlockScaleOnce();
}

void InsertPanel::showTypedScale()
{
    const Takes &takes = modeRow(mode()).takes;
    // For example, takes.scale true with takes.autoScale true and the box ticked gives typed
    // false. With takes.autoScale false, the tick is ignored and typed is true.
    const bool typed = takes.scale && !(takes.autoScale && m_autoScale->isChecked());
    m_scaleLabel->setEnabled(typed);
    m_scaleBox->setEnabled(typed);
    setScaleBack(typed);
}

// The scale box's background: its own while it can be typed in, the button
// face while it is out of use.
void InsertPanel::setScaleBack(bool typed)
{
    QPalette pal = m_scaleBox->palette();
    // The look's own colour is used when it has one; otherwise the panel's Base colour is used.
    pal.setColor(QPalette::Base, typed ? m_look.scaleBox.back.value_or(palette().color(QPalette::Base))
                                       : palette().color(QPalette::Button));
    m_scaleBox->setPalette(pal);
}

void InsertPanel::unlockScaleOnce()
{
    // This is a one-shot step armed only by restoreAloud. The first AutoScale toggle or mode
    // change afterwards takes the box out of use and clears the flag.
    if (m_look.locksScaleOnce && m_scaleLockedOnce) {
        m_scaleBox->setEnabled(false);
        m_scaleLockedOnce = false;
        emit scaleLockedOnceChanged(false);
    }
}

std::optional<Mode> InsertPanel::restore(const platform::UserSettings &settings)
{
    // The settings are kept, so that later changes are written through the same settings.
    m_settings = settings;
    const platform::UserValues values = settings.read();
    const std::optional<Mode> stored = storedMode(values.insertMode());
    if (m_look.restore == PanelLook::Restore::Aloud)
        restoreAloud(stored, values);
    else
        restoreQuietly(stored, values);
    return stored;
}

void InsertPanel::restoreAloud(std::optional<Mode> stored, const platform::UserValues &values)
{
    // While the guard lives, the handlers fired below still run and report, but they write no
    // mode, AutoScale or explode value back.
    const auto guard = restoring();
    if (stored) {
        choose(*stored);
        // What the mode takes is shown also when its button was chosen already.
        const Takes &takes = modeRow(*stored).takes;
        m_autoScale->setEnabled(takes.autoScale);
        m_scaleLabel->setEnabled(takes.scale);
        if (takes.scale) {
            m_explode->setEnabled(takes.explode);
            m_scaleBox->setEnabled(true);
            if (m_look.locksScaleOnce) {
                m_scaleLockedOnce = true;
                emit scaleLockedOnceChanged(true);
            }
        }
    }
    // These only tick boxes: a box already ticked stays ticked when the stored value is false.
    if (values.autoScale())
        m_autoScale->setChecked(true);
    // setText emits textChanged, so report runs, but not textEdited, so the text is not stored
    // again.
    m_scaleBox->setText(values.typedScale());
    if (values.explode())
        m_explode->setChecked(true);
}

void InsertPanel::restoreQuietly(std::optional<Mode> stored, const platform::UserValues &values)
{
    {
        // Signals from the buttons and the two boxes are blocked until the closing brace, so none
        // of their handlers run. The scale box is not blocked.
        std::vector<QSignalBlocker> silent;
        for (const auto &b : m_modeButtons)
            silent.emplace_back(b.second);
        silent.emplace_back(m_autoScale);
        silent.emplace_back(m_explode);
        // When no mode is stored, the one now checked is kept.
        choose(stored.value_or(mode()));
        m_autoScale->setChecked(values.autoScale());
        m_explode->setChecked(values.explode());
    }
    // Because the handlers were blocked, emphasis, enabled state and the report are applied here
    // by hand, and nothing is written to the settings.
    emphasise(mode());
    showModeOptions(modeRow(mode()).takes);
    report();
}

void InsertPanel::report() { emit optionsChanged(options()); }

} // namespace insert
