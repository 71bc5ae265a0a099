#pragma once
// The insert panel: the mode buttons, AutoScale, Explode and the typed
// scale, over the table of modes (modes.h). Every window that inserts (the
// main window, the search window) composes one; the panel reads and stores
// its own settings and reports what the user chose. The two windows show
// it each in their own design and differ in a few rules, all of which the
// window's look (PanelLook) states.
//
// The panel lies beneath its container's other controls, from the
// container's corner to its own controls' far edges, and places them as
// the design does within the container: so they keep their places, and
// scale with the window, exactly as they would as the container's own.
#include "insert/insertion.h"
#include "insert/modes.h"
#include "settings/usersettings.h"

#include <QColor>
#include <QScopedValueRollback>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace insert {

// How one window shows its insert panel, and the rules in which the
// windows' panels differ.
struct PanelLook {
    // Which of each mode's buttons (ModeRow) the panel shows.
    enum class Face { Ribbon, Search };
    // How the chosen mode's caption stands out from the others.
    enum class Emphasis { Bold, Italic };
    // When the typed scale is in use. ByAutoScale: choosing a mode that
    // takes the scale frees it unless AutoScale is ticked, a mode that does
    // not takes it out of use (keeping its colour), and AutoScale alone
    // frees or takes it, whatever the mode. ByModeAndAutoScale: it is in use
    // exactly while the mode takes it and AutoScale does not replace it.
    enum class ScaleRule { ByAutoScale, ByModeAndAutoScale };
    // Restoring from the settings. Aloud: each box ticked runs its work as
    // a click does (storing it), and the stored scale is put back. Quietly:
    // what is stored is shown and nothing is written; the scale box keeps
    // its design text.
    enum class Restore { Aloud, Quietly };

    // A box drawn beneath the controls; its place is within the panel's
    // container.
    struct Frame {
        const char *designerName;
        Twips place;
    };
    // One of the four option controls. Its place is the design's: within
    // its frame, or (frame -1) within the panel's container.
    struct Control {
        const char *designerName;
        const char *caption;
        int frame = -1;
        Twips place;
        std::optional<QColor> back;   // its own background; the scale box's while typed in
    };

    Face face;
    std::vector<Frame> frames;
    int modeFrame = -1;               // the frame of the mode buttons (-1: none)
    // The mode buttons stand one under another, top to bottom; the Explode
    // box follows this mode's button (none: after all of them).
    std::optional<Mode> explodeAfter;
    Control explode, autoScale, scaleLabel, scaleBox;
    Mode designMode;                  // the mode selected before anything is restored
    const char *designScale;

    Emphasis emphasis;
    ScaleRule scaleRule;
    Restore restore;
    bool storesQueue;                 // the queue mode is stored as the others are
    bool storesExplode;
    bool storesScaleOnKeyRelease;     // at every key released in the box; else at every edit
    // A start-up that restored a mode taking the scale keeps the scale box
    // out of use once more at the next AutoScale click or choice of that
    // mode. The window that has this rule keeps the lock across its reloads
    // (setScaleLockedOnce(), scaleLockedOnceChanged()).
    bool locksScaleOnce = false;
};

class InsertPanel : public QWidget {
    Q_OBJECT
public:
    InsertPanel(const PanelLook &look, QWidget *parent);

    // The choice as the controls show it.
    PanelOptions options() const;
    Mode mode() const;
    // The mode chosen before anything is restored.
    Mode designMode() const { return m_look.designMode; }

    // Takes the stored mode, AutoScale and Explode (and the typed scale,
    // where the look restores aloud) from `settings`, and stores every
    // later change there. Returns the stored mode; none when the value
    // stored names no mode (the design's mode stays).
    std::optional<Mode> restore(const platform::UserSettings &settings);
    // While the returned guard lives, a mode chosen is shown but not
    // stored: the window is putting back what it showed before.
    [[nodiscard]] QScopedValueRollback<bool> restoring();

    // Queue-only: the queue mode chosen, and the other modes out of use
    // while it lasts. Off: every mode usable again, the choice kept.
    void setQueueOnly(bool on);
    // As the user's click on the mode's button, and on AutoScale.
    void choose(Mode mode);
    void setAutoScale(bool on);
    // The factor an AutoScale insert used, shown in the scale box.
    void showFactor(const QString &factor);
    // The once-lock of the scale box as the window kept it.
    void setScaleLockedOnce(bool locked) { m_scaleLockedOnce = locked; }

    // The captions the window keeps whole: the mode buttons (emphasised
    // when chosen) and the other three.
    std::vector<QAbstractButton *> modeButtons() const;
    std::vector<QWidget *> optionCaptions() const;

signals:
    // A mode's button has become the chosen one.
    void modeChosen(insert::Mode mode);
    // The mode, AutoScale, Explode or the typed scale changed.
    void optionsChanged(const insert::PanelOptions &options);
    // The scale box's once-lock was set (a restore) or used up.
    void scaleLockedOnceChanged(bool locked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *containerOf(int frame);
    void buildModeButton(const ModeRow &row);
    template <class W> W *buildControl(const PanelLook::Control &control);
    QRadioButton *button(Mode mode) const;
    void wire();

    void modeSelected(Mode mode);
    void autoScaleToggled();
    void explodeToggled();
    void storeScale();
    void emphasise(Mode mode);
    void showModeOptions(const Takes &takes);
    void showTypedScale();
    void setScaleBack(bool typed);
    void unlockScaleOnce();
    void restoreAloud(std::optional<Mode> stored, const platform::UserValues &values);
    void restoreQuietly(std::optional<Mode> stored, const platform::UserValues &values);
    void report();

    PanelLook m_look;
    platform::UserSettings m_settings;
    bool m_restoring = false;
    bool m_scaleLockedOnce = false;
    std::vector<std::pair<Mode, QRadioButton *>> m_modeButtons;   // top to bottom
    std::vector<QWidget *> m_frames;
    QCheckBox *m_explode = nullptr;
    QCheckBox *m_autoScale = nullptr;
    QLabel *m_scaleLabel = nullptr;
    QLineEdit *m_scaleBox = nullptr;
};

} // namespace insert
