// The option toggles (AutoScale, always on top, Explode, the scale box),
// the four insert-mode buttons and the settings files' options.
// Each toggle's change is written to the per-user settings file at once.
#include "app/quorvel.h"
#include "dialogs/cart.h"

#include "app/ribbon_build.h"
#include "platform/services.h"

#include <QApplication>

namespace {
using layout::kCream;

// The scale box's background: cream while it can be typed in, the button
// face while AutoScale or another mode takes it out of use.
void setScaleBack(QLineEdit *scaleBox, bool cream)
{
    QPalette pal = scaleBox->palette();
    pal.setColor(QPalette::Base, cream ? kCream : QApplication::palette().color(QPalette::Button));
    scaleBox->setPalette(pal);
}
} // namespace

// The insertion options follow the insert panel's controls.
void Quorvel::syncInsertOptions()
{
    insert::Options &o = kept().options;
    for (int m = 0; m < 4; ++m)
        if (modeButton(m)->isChecked())
            o.mode = insert::Mode(m);
    o.autoScale = autoScaleBox->isChecked();
    o.explode = explodeBox->isChecked();
    o.typedScale = scaleBox->text();
}

void Quorvel::autoScaleChanged()
{
    const bool autoScale = autoScaleBox->isChecked();
    scaleBox->setEnabled(!autoScale);
    scaleLabel->setEnabled(!autoScale);
    setScaleBack(scaleBox, !autoScale);
    syncInsertOptions();
    kept().userSettings().setAutoScale(autoScale);
    MainState &v = kept();
    if (v.scaleBoxLocked == 1) {
        scaleBox->setEnabled(false);
        v.scaleBoxLocked = 0;
    }
}

void Quorvel::onTopChanged()
{
    const bool onTop = onTopBox->isChecked();
    kept().alwaysOnTop = onTop ? 1 : 0;
    platform::SetAlwaysOnTop(this, onTop);
    kept().userSettings().setAlwaysOnTop(onTop);
}

void Quorvel::explodeChanged()
{
    syncInsertOptions();
    kept().userSettings().setExplode(explodeBox->isChecked());
}

void Quorvel::toggleOnTop() { onTopBox->setChecked(!onTopBox->isChecked()); }

void Quorvel::scaleTyped() { kept().userSettings().setTypedScale(scaleBox->text()); }

// A switch stored as neither 0 nor 1 leaves what it switches as it is.
void Quorvel::applyOptions(const platform::OptionValues &values)
{
    MainState &v = kept();
    insert::Options &o = v.options;
    const platform::SharedValues &shared = values.shared;
    o.nameCheck = shared.nameCheck != 0;
    o.keepFiledia = shared.keepFiledia == 1;
    if (shared.activateCad == 0 || shared.activateCad == 1)
        o.activateCad = shared.activateCad == 1;
    if (shared.queueOnly == 0 || shared.queueOnly == 1)
        setQueueOnly(shared.queueOnly == 1);
    if (shared.queueOnly == 1)
        setBold(queueMode, true);
    if (shared.writeLog == 0 || shared.writeLog == 1)
        o.writeLog = shared.writeLog == 1;
    if (!shared.logPath.isEmpty() && shared.writeLog == 1)
        o.logFile = shared.logPath;
    v.fontFolder = shared.fontFolder;
    setViewerFontPath(shared.fontFolder);
}

// Queue-only mode: Add Queue is selected and the other modes are out of use.
void Quorvel::setQueueOnly(bool on)
{
    if (on)
        queueMode->setChecked(true);
    for (QRadioButton *mode : {blockMode, xrefMode, openMode})
        mode->setEnabled(!on);
}

// ---- insert modes ----

namespace {
struct Mode {
    const char *caption;
    int image;   // insertModeImages
    const char *tip;
};
// Indexed by the stored "insertmode": 0 As Block, 1 As Xref, 2 Open/Copy, 3 Add Queue.
const Mode kModes[4] = {
    {"&Insert", 18, "Insert as Block"},
    {"&Xref", 17, "Insert Drawing as Xref"},
    {"&Open", 19, "Open Selected File or Copy File then Open"},
    {"&Add", 20, "Add to Drawing Queue"},
};
} // namespace

QRadioButton *Quorvel::modeButton(int mode) const
{
    QRadioButton *const buttons[4] = {blockMode, xrefMode, openMode, queueMode};
    return mode >= 0 && mode < 4 ? buttons[mode] : nullptr;
}

// The work of an option button that has just been selected.
void Quorvel::applyInsertMode(int mode)
{
    for (int m = 0; m < 4; ++m)
        setBold(modeButton(m), m == mode);
    const bool block = mode == 0;
    autoScaleBox->setEnabled(block);
    explodeBox->setEnabled(block);
    scaleLabel->setEnabled(block);
    viewQueueButton->setVisible(mode == 3);
    syncInsertOptions();
    scaleBox->setEnabled(block);
    if (block)
        setScaleBack(scaleBox, true);
    const Mode &m = kModes[mode];
    insertButton->setText(QLatin1String(m.caption));
    setPicture(insertButton, insertModeImages, m.image);
    insertButton->setToolTip(QLatin1String(m.tip));
    if (!m_restoring)
        kept().userSettings().setInsertMode(mode);
}

void Quorvel::blockModeSelected()
{
    if (blockMode->isChecked())
        applyInsertMode(0);
    // These two run also when As Block was not selected.
    if (autoScaleBox->isChecked()) {
        scaleBox->setEnabled(false);
        setScaleBack(scaleBox, false);
        scaleLabel->setEnabled(false);
    }
    MainState &v = kept();
    if (v.scaleBoxLocked == 1) {
        scaleBox->setEnabled(false);
        v.scaleBoxLocked = 0;
    }
}

void Quorvel::xrefModeSelected()
{
    if (xrefMode->isChecked())
        applyInsertMode(1);
}

void Quorvel::openModeSelected()
{
    if (openMode->isChecked())
        applyInsertMode(2);
}

void Quorvel::queueModeSelected()
{
    if (queueMode->isChecked())
        applyInsertMode(3);
}

// View: the queue window over the disabled main window, which the queue
// window enables again however it closes.
void Quorvel::viewQueue()
{
    if (kept().options.mode != insert::Mode::Queue)
        return;
    kept().queueViewed = 1;
    Cart::openFromView(dialogHost());
}
