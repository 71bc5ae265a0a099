// The option toggles (AutoScale, always on top, Explode, the scale box) and
// the four insert-mode buttons. Each change is written to the per-user
// settings file at once.
#include "app/quorvel.h"
#include "dialogs/cart.h"

#include "app/ribbon_build.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QApplication>

namespace {
using layout::kCream;

// Before start-up has named the per-user file (queue-only mode selects Add
// Queue that early) there is nothing to write to.
void writeFlag(const char *key, bool on)
{
    Quorvel::writeUserSetting(QLatin1String(key), on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The scale box's background: cream while it can be typed in, the button
// face while AutoScale or another mode takes it out of use.
void setScaleBack(QLineEdit *x, bool cream)
{
    QPalette pal = x->palette();
    pal.setColor(QPalette::Base, cream ? kCream : QApplication::palette().color(QPalette::Button));
    x->setPalette(pal);
}
} // namespace

void Quorvel::writeUserSetting(const QString &key, const QString &value)
{
    if (kept().userIni.isEmpty())
        return;
    platform::WritePrivateProfileString(QStringLiteral("settings"), key, value, kept().userIni);
}

// The insertion options follow the insert panel's controls.
void Quorvel::syncInsertOptions()
{
    insert::Options &o = kept().options;
    for (int m = 0; m < 4; ++m)
        if (modeButton(m)->isChecked())
            o.mode = insert::Mode(m);
    o.autoScale = Check1->isChecked();
    o.explode = Check4->isChecked();
    o.typedScale = x->text();
}

void Quorvel::Check1_Click()
{
    const bool autoScale = Check1->isChecked();
    x->setEnabled(!autoScale);
    Label1->setEnabled(!autoScale);
    setScaleBack(x, !autoScale);
    syncInsertOptions();
    writeFlag("AutoScale", autoScale);
    MainState &v = kept();
    if (v.scaleBoxLocked == 1) {
        x->setEnabled(false);
        v.scaleBoxLocked = 0;
    }
}

void Quorvel::Check2_Click()
{
    const bool onTop = Check2->isChecked();
    kept().alwaysOnTop = onTop ? 1 : 0;
    platform::SetAlwaysOnTop(this, onTop);
    writeFlag("AOT", onTop);
}

void Quorvel::Check4_Click()
{
    syncInsertOptions();
    writeFlag("XPmode", Check4->isChecked());
}

void Quorvel::Picture13_Click() { Check2->setChecked(!Check2->isChecked()); }

void Quorvel::x_KeyUp() { writeUserSetting(QStringLiteral("XYZ"), x->text()); }

// ---- insert modes ----

namespace {
struct Mode {
    const char *caption;
    int image;   // ImageList1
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
    QRadioButton *const buttons[4] = {Option1, Option2, Option3, Option4};
    return mode >= 0 && mode < 4 ? buttons[mode] : nullptr;
}

// The work of an option button that has just been selected.
void Quorvel::applyInsertMode(int mode)
{
    for (int m = 0; m < 4; ++m)
        setBold(modeButton(m), m == mode);
    const bool block = mode == 0;
    Check1->setEnabled(block);
    Check4->setEnabled(block);
    Label1->setEnabled(block);
    Command24->setVisible(mode == 3);
    syncInsertOptions();
    x->setEnabled(block);
    if (block)
        setScaleBack(x, true);
    const Mode &m = kModes[mode];
    Command11->setText(QLatin1String(m.caption));
    setPicture(Command11, ImageList1, m.image);
    Command11->setToolTip(QLatin1String(m.tip));
    writeUserSetting(QStringLiteral("insertmode"), QString::number(mode));
}

void Quorvel::Option1_Click()
{
    if (Option1->isChecked())
        applyInsertMode(0);
    // These two run also when As Block was not selected.
    if (Check1->isChecked()) {
        x->setEnabled(false);
        setScaleBack(x, false);
        Label1->setEnabled(false);
    }
    MainState &v = kept();
    if (v.scaleBoxLocked == 1) {
        x->setEnabled(false);
        v.scaleBoxLocked = 0;
    }
}

void Quorvel::Option2_Click()
{
    if (Option2->isChecked())
        applyInsertMode(1);
}

void Quorvel::Option3_Click()
{
    if (Option3->isChecked())
        applyInsertMode(2);
}

void Quorvel::Option4_Click()
{
    if (Option4->isChecked())
        applyInsertMode(3);
}

// View: the queue window over the disabled main window, which the queue
// window enables again however it closes.
void Quorvel::Command24_Click()
{
    if (kept().options.mode != insert::Mode::Queue)
        return;
    kept().queueViewed = 1;
    Cart::openFromView();
}
