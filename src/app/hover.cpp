// Hover pictures of the ribbon. A graphical button lights up while the mouse
// moves over it; there is no "mouse left" event, so the panel, tab or frame
// around a button sets it back when the mouse moves over that. The whole
// behaviour is one table: for each control, what a mouse move over it does.
#include "app/quorvel.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>

namespace {

enum class Act {
    Hi,           // the target's highlighted picture
    Norm,         // the target's normal picture
    BoldOn,
    BoldOff,
    Orange,       // the Search button's border
    Grey,
    Tabs,         // both tab pictures by RibSet
    MainTabHover,      // only while RibSet is 2
    SettingsTabHover,  // only while RibSet is 0
    SettingsTabIfRib1, // settingsTab "not selected" while RibSet is 1
    Tools,        // the hovered viewer tool lit, the other seven normal
};

struct Step {
    Act act;
    const char *target = nullptr;
};

struct Row {
    const char *source;
    std::initializer_list<Step> steps;
};

const char *const kTools[] = {"Command10", "Command13", "Command14", "Command15",
                              "Command16", "Command18", "Command21", "Command22"};

// Picture pairs: list, normal, highlighted. insertButton and enlargeButton depend
// on the mode and are worked out in pairFor().
struct Pair {
    const char *name;
    int list, normal, highlighted;
};
const Pair kPairs[] = {
    {"Command1", 4, 1, 2},    {"Command8", 4, 6, 7},    {"Command9", 4, 8, 9},
    {"Command5", 4, 13, 14},  {"Command2", 3, 3, 5},    {"Command3", 3, 4, 6},
    {"Command4", 3, 10, 9},   {"Picture12", 3, 11, 12}, {"Command16", 3, 21, 22},
    {"Command22", 3, 23, 24}, {"Command13", 3, 25, 26}, {"Command10", 3, 27, 28},
    {"Command18", 3, 29, 30}, {"Command21", 3, 31, 32}, {"Command14", 3, 33, 34},
    {"Command15", 3, 35, 36},
};

using A = Act;
const Row kRows[] = {
    {"Command1", {{A::Hi, "Command1"}, {A::Norm, "Command9"}, {A::Norm, "Command8"}}},
    {"Command8", {{A::Norm, "Command9"}, {A::Norm, "Command1"}, {A::Hi, "Command8"}}},
    {"Command9", {{A::Hi, "Command9"}, {A::Norm, "Command1"}, {A::Norm, "Command8"}}},
    {"Command2", {{A::BoldOn, "Command2"}, {A::BoldOff, "Command3"}, {A::Hi, "Command2"}, {A::Norm, "Command3"}}},
    {"Command3", {{A::BoldOff, "Command2"}, {A::BoldOn, "Command3"}, {A::Norm, "Command2"}, {A::Hi, "Command3"}}},
    {"Command4", {{A::Orange}, {A::BoldOn, "Command4"}, {A::Hi, "Command4"}}},
    {"Command5", {{A::Hi, "Command5"}, {A::BoldOn, "Command5"}}},
    {"Command11", {{A::BoldOn, "Command11"}, {A::Hi, "Command11"}}},
    {"Command12", {{A::Hi, "Command12"}}},
    {"Command10", {{A::Tools}}}, {"Command13", {{A::Tools}}}, {"Command14", {{A::Tools}}},
    {"Command15", {{A::Tools}}}, {"Command16", {{A::Tools}}}, {"Command18", {{A::Tools}}},
    {"Command21", {{A::Tools}}}, {"Command22", {{A::Tools}}},
    {"Picture3", {{A::Norm, "Command12"}, {A::Norm, "Command10"}, {A::Norm, "Command13"},
                  {A::Norm, "Command14"}, {A::Norm, "Command15"}, {A::Norm, "Command16"},
                  {A::Norm, "Command18"}, {A::Norm, "Command21"}, {A::Norm, "Command22"}, {A::Tabs}}},
    {"Picture14", {{A::SettingsTabIfRib1}, {A::Norm, "Command12"}, {A::Tabs}, {A::Norm, "Command1"},
                   {A::Norm, "Command9"}, {A::Norm, "Command8"}}},
    {"Picture4", {{A::BoldOff, "Command11"}, {A::Norm, "Command11"}}},
    {"Picture8", {{A::BoldOff, "Command2"}, {A::BoldOff, "Command3"}, {A::Norm, "Command2"}, {A::Norm, "Command3"}}},
    {"Picture2", {{A::Grey}, {A::BoldOff, "Command4"}, {A::Norm, "Command4"}, {A::Norm, "Picture12"}}},
    {"Picture5", {{A::MainTabHover}}},
    {"Picture9", {{A::SettingsTabHover}}},
    {"Picture12", {{A::Hi, "Picture12"}}},
    {"Picture13", {{A::Norm, "Picture12"}}},
    {"Frame1", {{A::Grey}}}, {"Frame4", {{A::Grey}}}, {"Frame5", {{A::Grey}}}, {"Frame8", {{A::Grey}}},
    {"Frame2", {{A::Grey}, {A::Norm, "Command5"}, {A::BoldOff, "Command5"}}},
    {"Frame9", {{A::Grey}, {A::Norm, "Command5"}, {A::BoldOff, "Command5"}}},
};

const Row *rowFor(const QString &source)
{
    for (const Row &r : kRows)
        if (source == QLatin1String(r.source))
            return &r;
    return nullptr;
}
} // namespace

// The picture pair of a button: enlargeButton by Enlarge Mode, insertButton by the
// selected insert mode (none selected: no pair).
bool Quorvel::pairFor(const QString &name, int &list, int &normal, int &highlighted) const
{
    if (name == QLatin1String("Command12")) {
        const bool enlarged = m_browser && m_browser->enlargeMode();
        list = 3;
        normal = enlarged ? 2 : 1;
        highlighted = enlarged ? 8 : 7;
        return true;
    }
    if (name == QLatin1String("Command11")) {
        static const int pairs[4][2] = {{15, 16}, {19, 20}, {17, 18}, {13, 14}};
        for (int m = 0; m < 4; ++m) {
            if (modeButton(m)->isChecked()) {
                list = 3;
                normal = pairs[m][0];
                highlighted = pairs[m][1];
                return true;
            }
        }
        return false;
    }
    for (const Pair &p : kPairs) {
        if (name == QLatin1String(p.name)) {
            list = p.list;
            normal = p.normal;
            highlighted = p.highlighted;
            return true;
        }
    }
    return false;
}

void Quorvel::setupHover()
{
    // A mouse event over a control is that control's alone, as the rows
    // expect: a move over a button or an option button never reaches the
    // panel beneath (which would set the button back at once).
    const auto controls = findChildren<QWidget *>();
    for (QWidget *w : controls)
        if (!w->objectName().isEmpty())
            w->setAttribute(Qt::WA_NoMousePropagation);
    for (const Row &r : kRows) {
        QWidget *w = findChild<QWidget *>(QLatin1String(r.source));
        if (!w)
            continue;
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

bool Quorvel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && watched == scaleBox)
        scaleTyped();
    if (event->type() == QEvent::MouseMove) {
        // A disabled control gets no mouse moves: its container does.
        auto *w = qobject_cast<QWidget *>(watched);
        while (w && w != this && !w->isEnabled())
            w = w->parentWidget();
        if (w)
            hover(w);
    }
    return platform::Form::eventFilter(watched, event);
}

void Quorvel::hover(QObject *source)
{
    const Row *row = rowFor(source->objectName());
    if (!row)
        return;
    const int ribSet = kept().ribbonTab;
    auto pic = [this](const char *name, bool lit) {
        int list = 0, normal = 0, high = 0;
        if (pairFor(QLatin1String(name), list, normal, high))
            setPicture(findChild<QWidget *>(QLatin1String(name)), list == 3 ? ImageList3 : ImageList4,
                       lit ? high : normal);
    };
    for (const Step &s : row->steps) {
        switch (s.act) {
        case Act::Hi: pic(s.target, true); break;
        case Act::Norm: pic(s.target, false); break;
        case Act::BoldOn: setBold(findChild<QWidget *>(QLatin1String(s.target)), true); break;
        case Act::BoldOff: setBold(findChild<QWidget *>(QLatin1String(s.target)), false); break;
        case Act::Orange: searchBorder->setBackColor(QColor(255, 128, 0)); break;
        case Act::Grey: searchBorder->setBackColor(QColor(128, 128, 128)); break;
        case Act::Tabs: showTabPictures(ribSet); break;
        case Act::MainTabHover:
            if (ribSet == 2)
                setPicture(mainTab, ImageList4, 5);
            break;
        case Act::SettingsTabHover:
            if (ribSet == 0)
                setPicture(settingsTab, ImageList4, 12);
            break;
        case Act::SettingsTabIfRib1:
            if (ribSet == 1)
                setPicture(settingsTab, ImageList4, 11);
            break;
        case Act::Tools:
            for (const char *tool : kTools)
                pic(tool, source->objectName() == QLatin1String(tool));
            break;
        }
    }
}
