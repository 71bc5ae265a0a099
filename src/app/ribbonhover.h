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
class PrintFrame;
class QWidget;
class Ribbon;
namespace browse {
class LibraryBrowser;
}

class RibbonHover : public QObject {
    Q_OBJECT
public:
    // The window's frames the pointer crosses on its way off the ribbon.
    struct Crossings {
        QWidget *list, *grid, *hidden, *enlarge, *info;
        PrintFrame *print;
    };
    // The rows name `ribbon`'s panels, tabs and buttons and the frames
    // `crossed`; `window` holds them all. The Enlarge Mode button's
    // pictures follow `browser`, the Insert button's the mode chosen on the
    // ribbon's insert panel, the tabs' the ribbon tab `state` keeps.
    RibbonHover(Ribbon &ribbon, const Crossings &crossed, const browse::LibraryBrowser *browser,
                const MainState &state, QWidget *window);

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

    void fillTable(Ribbon &ribbon, const Crossings &crossed);
    void hover(QObject *source);
    bool pairFor(const QWidget *control, int &list, int &normal, int &highlighted) const;
    void showPicture(QWidget *control, bool lit);

    Ribbon &m_ribbon;
    const browse::LibraryBrowser *m_browser;
    // The panels' rows, run by clear().
    std::vector<QWidget *> m_panels;
    const MainState &m_state;
    QWidget *m_window;
    std::vector<Row> m_rows;
    std::vector<PicturePair> m_picturePairs;
    std::vector<QWidget *> m_viewerTools;
};
