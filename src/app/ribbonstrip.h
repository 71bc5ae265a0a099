#pragma once
// The main window's ribbon: the strip across its top with the five panels,
// the two tabs that swap the middle panel, the help picture and the
// "Always on top" strip. It builds, names and lays out its own controls
// and reports the user's clicks by signals.
#include "app/ribbon_widgets.h"
#include "app/ribbonpanels.h"

class QCheckBox;
struct MainState;
enum class RibbonTab : int;

class Ribbon : public PictureBox {
    Q_OBJECT
public:
    // Its panels show the session `state` keeps.
    Ribbon(const MainState &state, QWidget *window);

    LibrariesPanel *libraries() const { return m_libraries; }
    ToolsPanel *tools() const { return m_tools; }
    ModesPanel *modes() const { return m_modes; }
    SearchPanel *search() const { return m_search; }
    SettingsPanel *settings() const { return m_settings; }
    PictureBox *mainTab() const { return m_mainTab; }
    PictureBox *settingsTab() const { return m_settingsTab; }
    PictureBox *helpPicture() const { return m_help; }
    PictureBox *onTopStrip() const { return m_onTopStrip; }

    // Tab `tab` shown selected, with its middle panel.
    void showTab(RibbonTab tab);
    // Both tab pictures for `tab`; any other value changes nothing.
    void showTabPictures(RibbonTab tab);
    // The "Always on top" box ticked as stored, without telling of a change.
    void tickOnTop();

signals:
    void tabClicked(RibbonTab tab);
    void onTopChanged(bool onTop);
    void helpRequested();

private:
    void toggleOnTop();

    QLabel *m_image;
    SettingsPanel *m_settings;
    SearchPanel *m_search;
    ModesPanel *m_modes;
    PictureBox *m_helpBackdrop;
    PictureBox *m_help;
    ToolsPanel *m_tools;
    LibrariesPanel *m_libraries;
    PictureBox *m_onTopStrip;
    QCheckBox *m_onTop;
    PictureBox *m_settingsTab;
    PictureBox *m_mainTab;
};
