#pragma once
// The ribbon's five panels. Each builds, names (its designer names, from
// its own table) and lays out its own controls at their design places, and
// reports the user's clicks by signals; the hover pictures, the type and
// the browser reach the few buttons they work on through the accessors.
#include "app/librarybox.h"
#include "app/ribbon_widgets.h"
#include "insert/insertpanel.h"

#include <array>

struct MainState;
namespace platform {
class DropDownBox;
}

// Libraries: the logo, Previous, the library box and Next.
class LibrariesPanel : public PictureBox {
    Q_OBJECT
public:
    // The box lists the libraries of the session `state` keeps.
    LibrariesPanel(const MainState &state, QWidget *ribbon);

    GraphicButton *previousButton() const { return m_previous; }
    GraphicButton *nextButton() const { return m_next; }
    LibraryBox *libraries() const { return m_libraries; }
    // The library box takes the focus (after a pick, before Print Library).
    void focusBox();
    // The library's name, shown as start-up restores it.
    void showName(const QString &name);
    // The name the box shows.
    QString shownName() const;

signals:
    void aboutRequested();   // the logo's double-click

private:
    PictureBox *m_logo;
    GraphicButton *m_previous;
    platform::DropDownBox *m_box;
    GraphicButton *m_next;
    LibraryBox *m_libraries;
};

// Enlarge Mode Tools: Enlarge Mode, the viewer's tools, Batch Print and Print.
class ToolsPanel : public PictureBox {
    Q_OBJECT
public:
    enum class Tool { Enlarge, Pan, ZoomWindow, ZoomExtents, Layers, ZoomIn, ZoomOut, BatchPrint, Print };
    static constexpr int kTools = 9;

    explicit ToolsPanel(QWidget *ribbon);

    GraphicButton *button(Tool tool) const { return m_buttons[std::size_t(tool)]; }
    // Enlarge Mode's button shows whether the viewer is up.
    void showEnlargeMode(bool on);

signals:
    void toolClicked(ToolsPanel::Tool tool);

private:
    std::array<GraphicButton *, kTools> m_buttons{};
};

// Insertion Modes: Insert, the queue's View and the insert panel.
class ModesPanel : public PictureBox {
    Q_OBJECT
public:
    // `scaleLockedOnce`: the typed scale kept from a start-up in As Block mode.
    ModesPanel(bool scaleLockedOnce, QWidget *ribbon);

    insert::InsertPanel *options() const { return m_options; }
    GraphicButton *insertButton() const { return m_insert; }
    GraphicButton *viewQueueButton() const { return m_viewQueue; }
    // Insert's caption and picture for `mode`, its tip left as it is: the
    // design's mode restored chose no button anew.
    void showRestoredMode(insert::Mode mode);

signals:
    void insertClicked();
    void viewQueueClicked();

private:
    // Insert and View follow the mode chosen on the insert panel.
    void modeChosen(insert::Mode mode);

    GraphicButton *m_viewQueue;
    GraphicButton *m_insert;
    insert::InsertPanel *m_options;
};

// Search: the Search button in its coloured border.
class SearchPanel : public PictureBox {
    Q_OBJECT
public:
    explicit SearchPanel(QWidget *ribbon);

    PictureBox *border() const { return m_border; }
    GraphicButton *searchButton() const { return m_search; }

signals:
    void searchClicked();
    void aboutRequested();   // the panel's double-click

private:
    PictureBox *m_border;
    GraphicButton *m_search;
};

// Settings: Library, Options and My Lib.
class SettingsPanel : public PictureBox {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget *ribbon);

    GraphicButton *libraryButton() const { return m_library; }
    GraphicButton *optionsButton() const { return m_options; }
    GraphicButton *myLibButton() const { return m_myLib; }
    // Library and Options write to the master folder or the user's files.
    void setWritable(bool on);

signals:
    void libraryClicked();
    void optionsClicked();
    void myLibClicked();

private:
    GraphicButton *m_library;
    GraphicButton *m_options;
    GraphicButton *m_myLib;
};
