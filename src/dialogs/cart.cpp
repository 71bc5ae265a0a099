#include "dialogs/cart.h"

#include "dialogs/folderpicker.h"
#include "dialogs/formkit.h"
#include "dialogs/links.h"
#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "insert/queuelog.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "platform/resizer.h"
#include "platform/services.h"
#include "platform/textfile.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using platform::twipsRect;

namespace {
Cart::FolderShower &folderShower()
{
    static Cart::FolderShower shower;
    return shower;
}

QString queueFile() { return insert::queueFilePath(dialogs::userName()); }

// The queue opens over a loaded main window; enabling it again never loads
// it (the program may be ending).
void enableMain(bool on)
{
    if (QWidget *main = dialogs::loadedMainWindow())
        main->setEnabled(on);
}
} // namespace

Cart::Cart()
{
    setWindowTitle(QStringLiteral("Drawing Queue"));
    resize(platform::twips(6330), platform::twips(8370));
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    Frame1 = new QGroupBox(QStringLiteral("Items in the Drawing Queue"), this);
    Frame1->setGeometry(twipsRect(120, 60, 6090, 6060));
    DwgThumbnail1 = new DwgThumbnail(Frame1);
    DwgThumbnail1->setGeometry(twipsRect(120, 300, 2400, 2040));
    Text1 = new QPlainTextEdit(Frame1);
    Text1->setGeometry(twipsRect(2640, 300, 3330, 2040));
    Text1->setReadOnly(true);
    Text1->setToolTip(QStringLiteral("Drawing comments"));
    List1 = new platform::ListBox(Frame1);
    List1->setGeometry(twipsRect(120, 2460, 5850, 3480));
    Frame2 = new QGroupBox(QStringLiteral("Selection"), this);
    Frame2->setGeometry(twipsRect(120, 6180, 6090, 2070));
    const struct {
        QPushButton *&button;
        const char *caption, *tip;
        int left, top;
    } buttons[] = {
        {Command2, "&Ok", "Save & Close Shopping Cart", 120, 300},
        {Command3, "Ca&ncel", "Quit and Close Shopping Cart", 1560, 300},
        {Command11, "&Copy", "Copy files to Project Folder", 3000, 300},
        {Command5, "&Remove", "Remove Items from the Drawing Queue", 120, 1080},
        {Command1, "Re&set", "Clear All Items in Queue", 1560, 1080},
    };
    for (const auto &b : buttons) {
        b.button = new QPushButton(QString::fromUtf8(b.caption), Frame2);
        b.button->setGeometry(twipsRect(b.left, b.top, 1320, 660));
        b.button->setToolTip(QString::fromUtf8(b.tip));
    }
    Command2->setDefault(true);
    Picture2 = new QLabel(QStringLiteral("Quorvel"), Frame2);
    Picture2->setGeometry(twipsRect(4440, 300, 1500, 1440));
    Picture2->setAlignment(Qt::AlignCenter);
    Picture2->setToolTip(QStringLiteral("Double Click for About Quorvel"));

    dialogs::nameControls({
        {this, "Cart"},
        {Frame1, "Frame1"}, {DwgThumbnail1, "DwgThumbnail1"}, {Text1, "Text1"},
        {List1, "List1"},           // List1_Click
        {Frame2, "Frame2"},
        {Command2, "Command2"},     // Command2_Click (Save & Close)
        {Command3, "Command3"},     // Command3_Click (Cancel)
        {Command11, "Command11"},   // Command11_Click (Copy)
        {Command5, "Command5"},     // Command5_Click (Remove)
        {Command1, "Command1"},     // Command1_Click (Reset)
        {Picture2, "Picture2"},
    });
    Resizer1 = new platform::Resizer(this);
    Resizer1->setObjectName(QStringLiteral("Resizer1"));
    Resizer1->capture();

    connect(List1, &QListWidget::itemClicked, this, &Cart::List1_Click);
    connect(Command2, &QPushButton::clicked, this, &Cart::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Cart::Command3_Click);
    connect(Command5, &QPushButton::clicked, this, &Cart::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &Cart::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &Cart::Command11_Click);
    dialogs::dialogKeys(this, Command2, Command3);
}

Cart *Cart::openFromView()
{
    enableMain(false);
    Cart *cart = platform::forms::get<Cart>();
    platform::SetAlwaysOnTop(cart, true);
    cart->show();
    return cart;
}

void Cart::setFolderShower(FolderShower shower) { folderShower() = std::move(shower); }

QStringList Cart::readQueue(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList out;
    for (const QString &line : platform::decodeText(f.readAll()).split(lineEnd)) {
        if (line.size() > 1)
            out << line;
    }
    return out;
}

void Cart::Form_Load()
{
    const QString file = queueFile();
    platform::createIfAbsent(file);
    for (const QString &entry : readQueue(file))
        platform::AddItemWithExtent(List1, entry);
    const auto &viewCart = dialogs::mainWindowLink().viewCart;
    const QString selected = dialogs::selectedDrawing();
    if (viewCart && viewCart() == 0 && selected.size() > 1)
        platform::AddItemWithExtent(List1, selected);
}

QStringList Cart::entries() const
{
    QStringList out;
    for (int i = 0; i < List1->count(); ++i)
        out << List1->item(i)->text();
    return out;
}

void Cart::List1_Click()
{
    const QListWidgetItem *item = List1->currentItem();
    if (!item)
        return;
    const QString path = item->text();
    QString comments;
    try {
        if (DwgThumbnail1->setDwgFileName(path)) {
            DwgPropsX props;
            props.LoadDwg(path);
            comments = props.Comments();
        }
    } catch (const std::exception &) {
        // A drawing gone or unreadable shows its path and no comments.
    }
    Text1->setPlainText(path + QStringLiteral("\r\n\r\n") + comments);
}

void Cart::clearPreview()
{
    Text1->clear();
    DwgThumbnail1->setDwgFileName({});
}

void Cart::Command2_Click()
{
    // Written beside the queue and renamed over it: a failed write keeps
    // the old queue whole and the window open.
    if (!platform::writeLines(queueFile(), entries())) {
        platform::MessageBox(QStringLiteral("The Drawing Queue could not be saved to ") + queueFile()
                                 + QStringLiteral(".\r\nThe queue file is unchanged."),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Drawing Queue Not Saved"));
        return;
    }
    enableMain(true);
    platform::forms::unload(this);
}

void Cart::Command3_Click()
{
    enableMain(true);
    platform::forms::unload(this);
}

void Cart::Command5_Click()
{
    const int row = List1->currentRow();
    if (row < 0 || !List1->currentItem()->isSelected())
        return;
    delete List1->takeItem(row);
    List1->setCurrentRow(-1);
    clearPreview();
}

void Cart::Command1_Click()
{
    if (platform::MessageBox(QStringLiteral("Clear all items in Drawing Queue?"), platform::vbYesNo | platform::vbQuestion,
                             QStringLiteral("Reset Drawing Queue"))
        != platform::vbYes)
        return;
    List1->clear();
    clearPreview();
}

void Cart::Command11_Click()
{
    setEnabled(false);
    auto *picker = platform::forms::get<CartCopy>();
    platform::SetAlwaysOnTop(picker, true);
    picker->show();
}

void Cart::Form_Unload(int &) { enableMain(true); }

void Cart::Form_Terminate() { enableMain(true); }

bool Cart::showCopiedFolder(const QString &folder)
{
    const FolderShower &shower = folderShower();
    return shower ? shower(folder) : platform::showFolder(folder);
}
