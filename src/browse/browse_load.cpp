// Loading a library: the pick in the library box, start-up's load of the
// library used last, and the branch for a list that is missing or empty.
#include "app/quorvel.h"
#include "browse/browse_window.h"
#include "browse/drawinglist.h"
#include "browse/listfile.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QFileInfo>

using namespace browse;

namespace {

bool isPersonal(const QString &libraryText)
{
    return libraryText.startsWith(Quorvel::vars().lpusername, Qt::CaseInsensitive);
}

void setTotalFiles(Quorvel *q, int count)
{
    q->StatusBar1->setPanelText(3, QStringLiteral("Total Files: %1").arg(count));
}

// The list, the first twenty cells, the page state, the hidden cells and the
// caption, from the drawings of a list just read.
void showLibrary(Quorvel *q, const QList<ListEntry> &entries, LoadKind kind)
{
    QStringList labels;
    labels.reserve(entries.size());
    for (const ListEntry &e : entries)
        labels.append(e.label);
    fillDrawingList(q->List1, labels);
    const int lines = int(entries.size());
    for (int n = 1; n <= std::min(lines, kCells); ++n)
        giveCell(q, n, entries[n - 1].path);
    PageState s = pageState();
    Buttons b;
    finishLoad(s, b, lines, kind);
    storePageState(s);
    setPageButtons(q, b);
    hideCellsFrom(q, cellsShownAfterLoad(lines, kind) + 1);
    q->setGridCaption();
}

// The library cannot be shown: say so, and leave an empty grid that nothing
// can page or select until the next load.
void libraryNotFound(Quorvel *q)
{
    QuorvelState &v = Quorvel::vars();
    const bool personal = isPersonal(q->Combo1->currentText());
    const QString notFound = v.library + QStringLiteral(" Not Found!");
    if (personal) {
        platform::MessageBox(QStringLiteral("MyLibrary - %1 - not found or created yet.\r\n"
                                            "Please select the Settings tab and the MyLib button to create your custom library")
                                 .arg(v.lpusername),
                             platform::vbInformation, QStringLiteral("MyLib Missing"));
    } else {
        platform::SetAlwaysOnTop(q, false);
        platform::MessageBox(notFound, platform::vbCritical, QStringLiteral("Library Not Found!"));
    }
    q->List1->clear();
    hideCellsFrom(q, 1);
    if (!personal)
        q->Frame4->setTitle(notFound);
    setTotalFiles(q, 0);
}

void finishPick(Quorvel *q)
{
    if (Quorvel::vars().AOT == 1)
        platform::SetAlwaysOnTop(q, true);
    q->Combo1->setFocus();
}

} // namespace

void Quorvel::Combo1_Click()
{
    platform::BusyCursor busy;
    QuorvelState &v = vars();
    Labelx->hide();
    showCells(this);
    const QString picked = Combo1->currentText();
    v.library = v.libraryFile(picked);
    // Remembered before the file is looked at, so a missing library is too.
    platform::WritePrivateProfileString(QStringLiteral("LibLoad"), QStringLiteral("LastLoad"), picked, v.tmpini);
    v.panenbr = 1;
    v.grouplib = 1;
    setPageButtons(this, {});
    List1->clear();

    bool readable = QFileInfo(v.library).isFile();
    const QList<ListEntry> entries = readable ? readList(v.library, &readable) : QList<ListEntry>();
    if (!readable) {
        libraryNotFound(this);
        finishPick(this);
        return;
    }
    showLibrary(this, entries, LoadKind::Pick);
    if (entries.isEmpty())
        libraryNotFound(this);
    else
        setTotalFiles(this, List1->count());
    finishPick(this);
}

void Quorvel::Combo1_DropDown() {}

bool Quorvel::loadListAtStartUp()
{
    bool readable = false;
    const QList<ListEntry> entries = readList(vars().library, &readable);
    if (!readable)
        return false;
    showLibrary(this, entries, LoadKind::StartUp);
    setTotalFiles(this, List1->count());
    return true;
}
