// The editor's modes: which library is edited, and the one table of the
// controls each way into a mode, and each pick, switches on and off.
#include "libedit/newlib.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/drawingpreview.h"
#include "libedit/librarybox.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "library/index.h"
#include "platform/listbox.h"
#include "libedit/pathlist.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <array>

namespace {
const char kGreyed[] = "greyed";

void setGrey(QWidget *control, bool grey)
{
    control->setProperty(kGreyed, grey);
    QPalette p = control->palette();
    p.setColor(QPalette::Base, grey ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white));
    control->setPalette(p);
}

// How a control is switched: On and Off change both its state and its
// colour, OnKeep and OffKeep only its state, Grey only its colour; Same
// leaves it as it is.
enum class Look { Same, On, Off, OnKeep, OffKeep, Grey };

void switchTo(QWidget *control, Look look)
{
    if (look == Look::Same)
        return;
    if (look != Look::Grey)
        control->setEnabled(look == Look::On || look == Look::OnKeep);
    if (look == Look::On || look == Look::Off || look == Look::Grey)
        setGrey(control, look != Look::On);
}
} // namespace

bool Newlib::isGreyed(const QWidget *control)
{
    return control->property(kGreyed).toBool();
}

// The editor's one table of switches: for each way into a mode, and each
// pick, what it does to each editing control.
void Newlib::switchControls(Switching switching)
{
    constexpr Look __ = Look::Same, On = Look::On, Of = Look::Off, OnK = Look::OnKeep, OfK = Look::OffKeep,
                   Gry = Look::Grey;
    constexpr std::size_t kColumns = std::size_t(Switching::LinePicked) + 1;
    struct Row {
        QWidget *control;
        std::array<Look, kColumns> looks;   // in the order of Switching
    };
    const Row table[] = {
        //                  Load Reset New  Focus Open Ren  Del  File Line
        {newNameBox,      {{__,  On,   __,  Of,   Of,  Of,  Gry, __,  __}}},
        {editBox,         {{__,  On,   Of,  __,   __,  Gry, Of,  __,  __}}},
        {renameBox,       {{__,  On,   Of,  __,   Of,  __,  Of,  __,  __}}},
        {renameToBox,     {{__,  On,   Of,  __,   Of,  __,  Gry, __,  __}}},
        {renameButton,    {{OfK, OfK,  OfK, __,   OfK, OnK, OfK, __,  __}}},
        {deleteBox,       {{__,  On,   Of,  __,   Of,  Of,  __,  __,  __}}},
        {deleteButton,    {{OfK, OfK,  OfK, __,   OfK, OfK, OnK, __,  __}}},
        {folderChooser,   {{Of,  Of,   On,  __,   On,  Of,  Of,  __,  __}}},
        {fileList,        {{Of,  Of,   On,  __,   On,  Of,  Of,  __,  __}}},
        {addButton,       {{OfK, OfK,  __,  __,   __,  OfK, OfK, OnK, __}}},
        {removeButton,    {{OfK, OfK,  __,  __,   __,  OfK, OfK, __,  OnK}}},
        {removeAllButton, {{OfK, OfK,  __,  __,   __,  OfK, OfK, OnK, OnK}}},
        {labelBox,        {{Of,  Of,   On,  __,   OnK, __,  __,  __,  __}}},
        {relabelButton,   {{OfK, OfK,  OfK, __,   OfK, OfK, OfK, __,  OnK}}},   // only a row picked is relabelled
        {drawingList,     {{Of,  Of,   On,  __,   On,  Of,  Of,  __,  __}}},
        {moveUpButton,    {{OfK, OfK,  __,  __,   __,  __,  __,  __,  __}}},   // a pick: by the line's place
        {moveDownButton,  {{OfK, OfK,  __,  __,   __,  __,  __,  __,  __}}},   // a pick: by the line's place
        {editPropertiesButton, {{__, __, __, __,  __,  __,  __,  __,  OnK}}},
    };
    for (const Row &row : table)
        switchTo(row.control, row.looks[std::size_t(switching)]);
}

void Newlib::offerNoListEdits()
{
    const std::array<QWidget *, 5> editing{removeButton, removeAllButton, moveUpButton, moveDownButton, relabelButton};
    for (QWidget *control : editing)
        control->setEnabled(false);
}

void Newlib::newNameChanged()
{
    clearList();
    m_totalKb = 0;
    m_list = {};
    switchControls(Switching::NewName);
    m_mode = Mode::NewName;
}

void Newlib::editBoxFocused()
{
    newNameBox->clear();
    switchControls(Switching::EditBoxFocused);
}

void Newlib::editBoxTyped()
{
    m_mode = Mode::Existing;
}

void Newlib::openChosenLibrary()
{
    newNameBox->clear();
    renameToBox->clear();
    switchControls(Switching::LibraryOpened);
    renameBox->setLocked(true);
    deleteBox->setLocked(true);
    commentsBox->clear();
    keywordsBox->clear();
    thumbnail->setDwgFileName({});
    const QString name = editBox->currentText();
    m_mode = Mode::Existing;
    const library::ListFile list = library::ListFile::ofLibrary(master(), name);
    if (list.isNone()) {
        clearList();
        m_list = {};
        refuseLibrary(name);
        return;
    }
    loadList(list);
}

void Newlib::renameChosen()
{
    newNameBox->clear();
    renameToBox->clear();
    switchControls(Switching::RenameChosen);
    editBox->setLocked(true);
    deleteBox->setLocked(true);
    renameToBox->setFocus();
}

void Newlib::deleteChosen()
{
    newNameBox->clear();
    renameToBox->clear();
    switchControls(Switching::DeleteChosen);
}

void Newlib::reset()
{
    newNameBox->clear();
    switchControls(Switching::Reset);
    m_newListMade = false;
    for (QLineEdit *box : {renameToBox, fileSizeBox, labelBox, totalFilesBox, totalSizeBox})
        box->clear();
    commentsBox->clear();
    keywordsBox->clear();
    for (libedit::LibraryBox *box : {renameBox, editBox, deleteBox})
        box->setEditText({});
    clearList();
    m_list = {};
    m_totalKb = 0;
    m_mode = Mode::NoLibrary;
    // A new library left unsaved is left: its list goes, as at close, so
    // that no list of drawings the editor no longer shows stays on disk for
    // a later Add under the same name to replace.
    discardNewLists();
}

QString Newlib::nameBeingEdited() const
{
    switch (m_mode) {
    case Mode::NewName:
    case Mode::NewWithList:
        return newNameBox->text();
    case Mode::Existing:
        return editBox->currentText();
    case Mode::NoLibrary:
        break;
    }
    return {};
}

library::ListFile Newlib::editedList() const
{
    const QString name = nameBeingEdited();
    if (name.isEmpty())
        return {};
    return m_mode == Mode::Existing ? library::ListFile::ofLibrary(master(), name)
                                    : library::ListFile::ofNewLibrary(master(), name);
}

void Newlib::fillLibraryBoxes(const QStringList &names)
{
    QStringList sorted = names;
    library::sortNames(sorted);
    for (libedit::LibraryBox *box : {renameBox, editBox, deleteBox})
        box->setNames(sorted);
}

QStringList Newlib::libraryNames() const
{
    return editBox->names();
}
