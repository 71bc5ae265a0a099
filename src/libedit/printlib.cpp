#include "libedit/printlib.h"

#include "dwg/dwgviewx.h"
#include "dwg/render.h"
#include "libedit/printrun.h"
#include "platform/animation.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/fonts.h"
#include "library/index.h"
#include "platform/linedelegate.h"
#include "platform/services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

namespace {
const QColor kGrey(224, 224, 224);

QPlainTextEdit *statusBox(QWidget *parent)
{
    auto *t = new QPlainTextEdit(parent);
    t->setReadOnly(true);
    libedit::setBoxColour(t, kGrey);
    return t;
}

// A line of the list is a tick box with its text: a click anywhere on it
// ticks or clears it, not only one on the small box the style draws. The
// press still selects the line, as in any list.
class TickLineDelegate : public platform::LineDelegate {
public:
    using LineDelegate::LineDelegate;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const bool tickable = (index.flags() & Qt::ItemIsUserCheckable) && (index.flags() & Qt::ItemIsEnabled);
        if (tickable && event->type() == QEvent::MouseButtonRelease) {
            const auto *click = static_cast<QMouseEvent *>(event);
            if (click->button() == Qt::LeftButton && option.rect.contains(click->position().toPoint())) {
                const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
        }
        return LineDelegate::editorEvent(event, model, option, index);
    }
};

bool showPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

PrintLib::PrintLib(const libedit::LibraryContext &context)
    : UserWindow(context), m_chooser(showPrintDialog)
{
    setWindowTitle(QStringLiteral("Output Libraries"));
    platform::fixedDialogFrame(this, 12990, 5655);
    setFont(platform::verdana(9.75));   // its own type in place of the dialogs' small one
    build();
    nameControls();
}

void PrintLib::build()
{
    for (int i = 0; i < 5; ++i)
        m_frames << new QGroupBox(this);
    QGroupBox *const selectFrame = m_frames[0], *const buttonFrame = m_frames[1], *const statusFrame = m_frames[2],
                     *const counterFrame = m_frames[3], *const drawingFrame = m_frames[4];
    selectFrame->setTitle(QStringLiteral("Select Libraries to Print"));
    drawingFrame->setTitle(QStringLiteral("Current Drawing"));
    statusFrame->setTitle(QStringLiteral("Status"));

    libraryList = new QListWidget(selectFrame);
    libraryList->setItemDelegate(new TickLineDelegate(libraryList));
    viewer = new DwgViewX(drawingFrame);
    // The box looks as the other windows' preview boxes do, empty or not.
    viewer->setBackColor(dwg::kSheetColor);
    drawingText = statusBox(statusFrame);
    libraryText = statusBox(statusFrame);
    animation = new Animation(counterFrame);
    animation->setMinimumSize(twips(1200), twips(700));
    counterLabel = new QLabel(counterFrame);
    counterLabel->setAlignment(Qt::AlignCenter);
    counterLabel->setFont(platform::verdana(9));
    printButton = pictureButton(buttonFrame, QStringLiteral("&Print Lib"), QStyle::SP_FileDialogDetailedView,
                                QStringLiteral("Print Library"), kButtons);
    closeButton = pictureButton(buttonFrame, QStringLiteral("&Close"), QStyle::SP_DialogCloseButton,
                                QStringLiteral("Close Program"), kButtons);
    helpButton = pictureButton(buttonFrame, QStringLiteral("&Help"), QStyle::SP_DialogHelpButton,
                               QStringLiteral("Quorvel Help Menu"), kButtons);

    (new QVBoxLayout(selectFrame))->addWidget(libraryList);
    (new QVBoxLayout(drawingFrame))->addWidget(viewer);
    auto *counterBox = new QHBoxLayout(counterFrame);
    counterBox->addWidget(animation);
    counterBox->addWidget(counterLabel, 1);
    auto *status = new QVBoxLayout(statusFrame);
    status->addWidget(drawingText);
    status->addWidget(libraryText);
    status->addWidget(counterFrame);
    auto *buttons = new QHBoxLayout(buttonFrame);
    buttons->addStretch();
    for (QToolButton *b : {printButton, closeButton, helpButton})
        buttons->addWidget(b);

    auto *grid = new QGridLayout(this);
    grid->addWidget(selectFrame, 0, 0, 2, 1);
    grid->addWidget(drawingFrame, 0, 1);
    grid->addWidget(statusFrame, 0, 2);
    grid->addWidget(buttonFrame, 1, 1, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(0, 1);
}

// The window's one table: member, designer name, and the designer handler
// (as a comment) with the method that does its work.
void PrintLib::nameControls()
{
    setObjectName(QStringLiteral("PrintLib"));
    platform::nameAndWire(this, {
        {m_frames[0], "Frame1"},     {m_frames[1], "Frame2"},     {m_frames[2], "Frame3"},
        {m_frames[3], "Frame4"},     {m_frames[4], "Frame5"},
        {libraryList, "List1"},      // List1_DblClick: nothing
        {viewer, "DwgViewX1"},
        {drawingText, "Text3"},
        {libraryText, "Text1"},
        {animation, "Animation1"},
        {counterLabel, "Label1"},
        {printButton, "Command7", &PrintLib::printMarked},     // Command7_Click
        {closeButton, "Command5", &PrintLib::closeWindow},     // Command5_Click (Esc)
        {helpButton, "Command6", &PrintLib::helpRequested},    // Command6_Click
    });
    setEscapeButton(closeButton);
}

void PrintLib::Form_Load()
{
    SetAlwaysOnTop(this, m_context.alwaysOnTop);
    // The personal library's line is the user's name; names from the index
    // are listed as they stand, empty ones too.
    for (const QString &name : QStringList{m_context.userName} + m_context.libraryNames()) {
        auto *item = new QListWidgetItem(name, libraryList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // An entry no list file may be made of cannot be ticked: it is
        // shown refused, with the reason, and never read.
        if (m_context.list(name).isNone()) {
            item->setFlags(Qt::NoItemFlags);
            item->setToolTip(library::refusedLibrary(name));
        }
    }
}

void PrintLib::Form_Unload(int &cancel)
{
    // A run under way ends at its next step, whichever way the window closes.
    dropRun();
    UserWindow::Form_Unload(cancel);
}

void PrintLib::closeWindow()
{
    m_closedByButton = true;
    forms::unload(this);
}

QStringList PrintLib::markedLibraries() const
{
    QStringList names;
    for (int i = 0; i < libraryList->count(); ++i)
        if (libraryList->item(i)->checkState() == Qt::Checked)
            names << libraryList->item(i)->text();
    return names;
}

