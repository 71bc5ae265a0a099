#include "dialogs/cart.h"

#include "dialogs/folderpicker.h"
#include "dwg/detailsreader.h"
#include "dwg/dwgthumbnail.h"
#include "pictures/logo.h"
#include "insert/queuelog.h"
#include "platform/controltable.h"
#include "platform/dialogkeys.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "platform/resizer.h"
#include "platform/services.h"
#include "filecore/readfile.h"
#include "filecore/textcodec.h"
#include "filecore/textfile.h"

#include <QHash>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include <cerrno>

using platform::twipsRect;

namespace {
Cart::FolderShower &folderShower()
{
    static Cart::FolderShower shower;
    return shower;
}
} // namespace

Cart::Cart(dialogs::Host host)
    : m_host(std::move(host)), m_details(new dwg::DetailsReader(*m_host.jobs, std::make_shared<dwg::PreviewCache>(), m_host.beforeDrawingRead, this))
{
    build();
    nameControls();
    connect(m_details, &dwg::DetailsReader::detailsRead, this, &Cart::showEntryRead);
    resizer = new platform::Resizer(this);
    resizer->setObjectName(QStringLiteral("Resizer1"));
    resizer->capture();
}

void Cart::build()
{
    setWindowTitle(QStringLiteral("Drawing Queue"));
    // A dialog, so that window managers keep it in front of the window it
    // is a transient of; sizable, with its title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(platform::twips(6330), platform::twips(8370));
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    queueFrame = new QGroupBox(QStringLiteral("Items in the Drawing Queue"), this);
    queueFrame->setGeometry(twipsRect(120, 60, 6090, 6060));
    // The two panes stay empty until an entry is clicked; their captions
    // say what they will show.
    previewLabel = new QLabel(QStringLiteral("Preview:"), queueFrame);
    previewLabel->setGeometry(twipsRect(120, 270, 2400, 225));
    thumbnail = new DwgThumbnail(queueFrame);
    thumbnail->setGeometry(twipsRect(120, 540, 2400, 2040));
    commentsLabel = new QLabel(QStringLiteral("Path and Comments:"), queueFrame);
    commentsLabel->setGeometry(twipsRect(2640, 270, 3330, 225));
    commentsBox = new QPlainTextEdit(queueFrame);
    commentsBox->setGeometry(twipsRect(2640, 540, 3330, 2040));
    commentsBox->setReadOnly(true);
    commentsBox->setToolTip(QStringLiteral("Drawing comments"));
    queueList = new platform::ListBox(queueFrame);
    queueList->setGeometry(twipsRect(120, 2700, 5850, 3240));
    selectionFrame = new QGroupBox(QStringLiteral("Selection"), this);
    selectionFrame->setGeometry(twipsRect(120, 6180, 6090, 2070));
    const struct {
        QPushButton *&button;
        const char *caption, *tip;
        int left, top;
    } buttons[] = {
        {okButton, "&Ok", "Save & Close Shopping Cart", 120, 300},
        {cancelButton, "Ca&ncel", "Quit and Close Shopping Cart", 1560, 300},
        {copyButton, "&Copy", "Copy files to Project Folder", 3000, 300},
        {removeButton, "&Remove", "Remove Items from the Drawing Queue", 120, 1080},
        {resetButton, "Re&set", "Clear All Items in Queue", 1560, 1080},
    };
    for (const auto &b : buttons) {
        b.button = new QPushButton(QString::fromUtf8(b.caption), selectionFrame);
        b.button->setGeometry(twipsRect(b.left, b.top, 1320, 660));
        b.button->setToolTip(QString::fromUtf8(b.tip));
    }
    okButton->setDefault(true);
    logo = new QLabel(selectionFrame);
    // The size the build draws beforehand; it sits in the middle of its box.
    logo->setPixmap(images::logo(64));
    logo->setGeometry(twipsRect(4440, 300, 1500, 1440));
    logo->setAlignment(Qt::AlignCenter);
    logo->setToolTip(QStringLiteral("Double Click for About Quorvel"));
}

void Cart::nameControls()
{
    platform::nameAndWire(this, {
        {this, "Cart"},
        {queueFrame, "Frame1"}, {thumbnail, "DwgThumbnail1"}, {commentsBox, "Text1"},
        {previewLabel, "Label1"}, {commentsLabel, "Label2"},
        {queueList, "List1", &QListWidget::currentRowChanged, &Cart::previewCurrentEntry},   // List1_Click
        {selectionFrame, "Frame2"},
        {okButton, "Command2", &Cart::saveAndClose},     // Command2_Click
        {cancelButton, "Command3", &Cart::cancel},       // Command3_Click
        {copyButton, "Command11", &Cart::copyClicked},   // Command11_Click
        {removeButton, "Command5", &Cart::removeSelected},   // Command5_Click
        {resetButton, "Command1", &Cart::resetQueue},    // Command1_Click
        {logo, "Picture2"},
    });
    new platform::DialogKeys(this, okButton, cancelButton);
    // Remove acts on the selected entry only; with none it is disabled
    // rather than doing nothing when clicked.
    connect(queueList, &QListWidget::itemSelectionChanged, this, &Cart::enableRemove);
    enableRemove();
}

void Cart::enableRemove()
{
    removeButton->setEnabled(!queueList->selectedItems().isEmpty());
}

Cart *Cart::openFromView(const dialogs::Host &host)
{
    Cart *cart = platform::forms::getOrMake<Cart>(host);
    // Pinned on top, both windows can be when "Always on top" is set; the
    // queue still stays in front of the main window that waits for it. A
    // main window unloaded meanwhile (the program ending) is not loaded
    // again to be given back.
    platform::SetAlwaysOnTop(cart, true);
    platform::openOver(host.loadedMain(), cart, {platform::Cover::Disable});
    return cart;
}

void Cart::setFolderShower(FolderShower shower) { folderShower() = std::move(shower); }

QStringList Cart::readQueue(const QString &file, QString *why)
{
    QString problem;
    QByteArray bytes;
    if (!platform::createIfAbsent(file)) {
        problem = file + QStringLiteral(" could not be created: ") + platform::FileFault::fromErrno(errno).systemText()
            + QLatin1Char('.');
    } else if (const platform::FileFault read = platform::readFileBytes(file, bytes);
               !read.ok() && read.kind != platform::FileFault::Missing) {   // removed since it was made: empty
        problem = platform::couldNotRead(file, read);
    }
    if (why)
        *why = problem;
    return queueEntries(platform::splitLines(platform::decodeText(bytes)));
}

QStringList Cart::queueEntries(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        if (line.size() > 1)
            out << line;
    }
    return out;
}

namespace {
// `lines` less, from the front, as many of each line as `taken` holds.
QStringList less(const QStringList &lines, const QStringList &taken)
{
    QHash<QString, int> left;
    for (const QString &t : taken)
        ++left[t];
    QStringList out;
    for (const QString &line : lines) {
        auto it = left.find(line);
        if (it != left.end() && it.value() > 0)
            --it.value();
        else
            out << line;
    }
    return out;
}
} // namespace

QStringList Cart::savedQueue(const QStringList &loaded, const QStringList &shown, const QStringList &now)
{
    return less(shown, less(loaded, now)) + less(now, loaded);
}

QString Cart::queueFile() const { return insert::queueFilePath(m_host.userName); }


// A queue that cannot be made or read is not shown as an empty one without
// a word: the user is told why, and the window opens empty.
void Cart::Form_Load()
{
    QString why;
    m_loaded = readQueue(queueFile(), &why);
    if (!why.isEmpty())
        platform::MessageBox(why, platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Drawing Queue Not Read"));
    for (const QString &entry : m_loaded)
        platform::AddItemWithExtent(queueList, entry);
}

QStringList Cart::entries() const
{
    QStringList out;
    for (int i = 0; i < queueList->count(); ++i)
        out << queueList->item(i)->text();
    return out;
}

void Cart::reopen(dialogs::Host host)
{
    m_host = std::move(host);
    m_details->setBeforeRead(m_host.beforeDrawingRead);
}

// The entry is read off the window's thread; its preview and comments are
// shown once it is read (showEntryRead()).
void Cart::previewCurrentEntry()
{
    const QListWidgetItem *item = queueList->currentItem();
    if (!item)
        return;
    m_details->read(dwg::thumbnailRequest(*thumbnail, item->text()));
}

bool Cart::isPreviewing() const
{
    return m_details->pending().has_value();
}

void Cart::showEntryRead(const dwg::Details &read)
{
    // A drawing gone or unreadable shows its path and no comments.
    const QString comments = dwg::showThumbnail(*thumbnail, read) ? read.properties.comments : QString();
    commentsBox->setPlainText(read.request.path + QStringLiteral("\r\n\r\n") + comments);
}

void Cart::clearPreview()
{
    m_details->drop();
    commentsBox->clear();
    thumbnail->setDwgFileName({});
}

void Cart::saveAndClose()
{
    // Under the lock the queue's appenders take, so a drawing another
    // Quorvel queues now is not lost; written beside the queue and renamed
    // over it, so a failed write keeps the old queue whole and the window open.
    const QStringList shown = entries();
    const auto merge = [&](const QStringList &now) { return savedQueue(m_loaded, shown, queueEntries(now)); };
    if (!platform::updateLines(queueFile(), merge).ok()) {
        platform::MessageBox(QStringLiteral("The Drawing Queue could not be saved to ") + queueFile()
                                 + QStringLiteral(".\r\nThe queue file is unchanged."),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Drawing Queue Not Saved"));
        return;
    }
    platform::forms::unload(this);
}

void Cart::cancel()
{
    platform::forms::unload(this);
}

void Cart::removeSelected()
{
    const int row = queueList->currentRow();
    if (row < 0 || !queueList->currentItem()->isSelected())
        return;
    delete queueList->takeItem(row);
    queueList->setCurrentRow(-1);
    clearPreview();
    enableRemove();
}

void Cart::resetQueue()
{
    if (platform::MessageBox(QStringLiteral("Clear all items in Drawing Queue?"), platform::vbYesNo | platform::vbQuestion,
                             QStringLiteral("Reset Drawing Queue"))
        != platform::vbYes)
        return;
    queueList->clear();
    clearPreview();
}

// The copy picker opens at the project folder saved last; the window waits
// disabled until the picker closes, and is then back in front of the main
// window, with the keyboard.
void Cart::copyClicked()
{
    m_picker = FolderPicker::open(FolderUse::CartCopy, this, &Cart::copyQueue, &Cart::showHelp);
    const QString project = m_host.userSettings().projectPath();
    if (!project.isEmpty())
        m_picker->setFolderText(project);
    platform::openOver(this, m_picker, {platform::Cover::Disable});
}

void Cart::showHelp() { m_host.help(); }


bool Cart::showCopiedFolder(const QString &folder)
{
    const FolderShower &shower = folderShower();
    return shower ? shower(folder) : platform::showFolder(folder);
}
