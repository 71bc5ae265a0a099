#pragma once
// Hover pictures of the main window's ribbon. A graphical button lights up
// while the mouse moves over it; there is no "mouse left" event, so the
// panel, tab or frame around a button sets it back when the mouse moves
// over that. The whole behaviour is one table (ribbonhover.cpp): for each
// control, what a mouse move over it does.
#include <QObject>

#include <vector>

struct MainState;
enum class RibbonTab : int;
class GraphicButton;
class PictureBox;
class QWidget;
namespace browse {
class LibraryBrowser;
}
namespace insert {
class InsertPanel;
}

class RibbonHover : public QObject {
    Q_OBJECT
public:
    // The controls the table names: the ribbon's panels, tabs and buttons,
    // and the window's frames the pointer crosses on its way off them.
    struct Controls {
        PictureBox *librariesPanel, *toolsPanel, *insertPanel, *searchPanel, *settingsPanel;
        PictureBox *mainTab, *settingsTab, *onTopStrip, *helpPicture, *searchBorder;
        QWidget *optionsPanel;
        GraphicButton *previousButton, *nextButton, *insertButton, *searchButton;
        GraphicButton *libraryButton, *optionsButton, *myLibButton, *printLibraryButton;
        GraphicButton *enlargeButton, *panButton, *zoomWindowButton, *zoomExtentsButton, *layersButton;
        GraphicButton *zoomInButton, *zoomOutButton, *batchPrintButton, *printButton;
        QWidget *listFrame, *gridFrame, *hiddenFrame, *enlargeFrame, *infoFrame, *printFrame;
    };
    // `window` holds the controls; the Enlarge Mode button's pictures follow
    // `browser`, the Insert button's the mode chosen on `panel`, the tabs'
    // the ribbon tab `state` keeps.
    RibbonHover(const Controls &controls, const browse::LibraryBrowser *browser, const insert::InsertPanel *panel,
                const MainState &state, QWidget *window);

    // Both tab pictures for a RibSet value: 0 the Main tab selected, 2 the
    // Settings tab; any other value changes nothing.
    void showTabPictures(RibbonTab tab);
    // Nothing stays lit: each panel's own row is run.
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Act;
    struct Step {
        Act act;
        QWidget *target = nullptr;
    };
    struct Row {
        QWidget *source;
        std::vector<Step> steps;
    };
    struct PicturePair {
        QWidget *control;
        int list, normal, highlighted;
    };

    void fillTable();
    void hover(QObject *source);
    bool pairFor(const QWidget *control, int &list, int &normal, int &highlighted) const;
    void showPicture(QWidget *control, bool lit);

    const Controls m_controls;
    const browse::LibraryBrowser *m_browser;
    const insert::InsertPanel *m_panel;
    const MainState &m_state;
    QWidget *m_window;
    std::vector<Row> m_rows;
    std::vector<PicturePair> m_picturePairs;
    std::vector<QWidget *> m_viewerTools;
};
