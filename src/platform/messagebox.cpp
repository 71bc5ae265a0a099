#include "platform/messagebox.h"

#include "platform/onscreen.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

namespace platform {
namespace {
MessageBoxHandler g_box;
InputBoxHandler g_input;
FileDialogHandler g_file;
BoxOwner *g_boxOwner = nullptr;   // the newest BoxOwner alive

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

QMessageBox::Icon iconOf(int buttons)
{
    switch (buttons & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSet {
    QList<QPair<QMessageBox::StandardButton, int>> buttons;
};

ButtonSet buttonsOf(int style)
{
    using B = QMessageBox;
    switch (style & 0x7) {
    case vbOKCancel: return {{{B::Ok, vbOK}, {B::Cancel, vbCancel}}};
    case vbAbortRetryIgnore: return {{{B::Abort, vbAbort}, {B::Retry, vbRetry}, {B::Ignore, vbIgnore}}};
    case vbYesNoCancel: return {{{B::Yes, vbYes}, {B::No, vbNo}, {B::Cancel, vbCancel}}};
    case vbYesNo: return {{{B::Yes, vbYes}, {B::No, vbNo}}};
    case vbRetryCancel: return {{{B::Retry, vbRetry}, {B::Cancel, vbCancel}}};
    default: return {{{B::Ok, vbOK}}};
    }
}

// Nobody can answer a dialog on the offscreen platform (tests, scripted
// runs): say what was asked and take the cancelling answer instead of waiting
// for ever.
bool unattended()
{
    return !qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen");
}

// The window the user is working in: a dialog already up, else the window
// that asks its questions over itself (on screen or making way for the
// moment), else the active window, else the pinned window on top of the
// others on screen (the one pinned last), which the box must not send
// behind another.
QWidget *dialogOwner()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;   // no windows at all
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (g_boxOwner && g_boxOwner->window())
        return g_boxOwner->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *top = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && isAlwaysOnTop(w) && (!top || pinOrder(w) > pinOrder(top)))
            top = w;
    }
    return top;
}

// Centres a dialog over the window it answers as it shows, once it has
// taken its size: the toolkit centres it by a guess at its frame, and
// before a box has widened to its title.
class CentreOnShow : public QObject {
public:
    CentreOnShow(QWidget *dialog, QWidget *owner) : QObject(dialog), m_owner(owner)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = static_cast<QWidget *>(watched);
        dialog->removeEventFilter(this);
        QCoreApplication::sendEvent(dialog, event);   // sizes itself
        platform::placeOver(dialog, m_owner.data());
        deleteLater();
        return true;
    }

private:
    QPointer<QWidget> m_owner;
};

// Opens `dialog` over `owner`. An owner hidden for the moment (making way
// for the CAD program) has left its place to whatever covers it now: the
// dialog opens there, pinned so that it is seen.
void prepareOver(QDialog *dialog, QWidget *owner)
{
    if (owner == dialog)
        owner = nullptr;
    const bool inSight = owner && owner->isVisible();
    Qt::WindowFlags flags = dialog->windowFlags() | Qt::Dialog;
    // A pinned owner would cover anything not pinned itself; with no owner
    // on screen (Quorvel hidden while the CAD program works) the box must
    // still be seen.
    flags.setFlag(Qt::WindowStaysOnTopHint, !inSight || isAlwaysOnTop(owner));
    dialog->setParent(inSight ? owner : nullptr, flags);
    // A window never shown has no place yet.
    new CentreOnShow(dialog, owner && owner->windowHandle() ? owner : nullptr);
}

int cancellingAnswer(int style);

// As a box closes the window manager hands the keyboard to a window of its
// own choosing, and may pass over a tool window (a folder picker) for the
// disabled window beneath it, where no key does anything: the window the
// box opened over takes it back.
void giveKeyboardBack(QWidget *owner)
{
    if (owner && owner->isVisible() && owner->isEnabled())
        owner->activateWindow();
}

// Sizes itself by its text and buttons, then widens to its title and to
// the details it shows.
class TitledBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    // Without a button that cancels, Esc and the close box do nothing: the
    // box waits for one of its buttons.
    void setWaitsForAnswer(bool waits) { m_waitsForAnswer = waits; }

    // Shows `details` on request, sized to them once shown. The box lays
    // itself out when its details button is pressed and drops the layout
    // request that would tell us, so the press itself is followed.
    void setDetails(const QString &details)
    {
        setDetailedText(details);
        for (QAbstractButton *b : buttons())
            if (buttonRole(b) == QMessageBox::ActionRole) {
                connect(b, &QAbstractButton::pressed, this, [this] { m_beforeDetails = geometry(); });
                connect(b, &QAbstractButton::clicked, this, [this] { fitTitleAndDetails(m_beforeDetails); },
                        Qt::QueuedConnection);
            }
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        const QRect before = geometry();
        QMessageBox::showEvent(event);
        fitTitleAndDetails(before);
    }
    // The toolkit makes No the answer of Esc and of the close box on a box
    // without Cancel.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_waitsForAnswer && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_waitsForAnswer) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
    // The toolkit sizes the box afresh as it lays itself out, to its text
    // and buttons alone.
    bool event(QEvent *event) override
    {
        const QRect before = geometry();
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            fitTitleAndDetails(before);
        return done;
    }

private:
    // Widens the box to its title and its details. Resized once it is up
    // (its layout redone, its details shown), it is kept about the middle
    // it had at `before`, so it stays over its window, and on the screen;
    // as it shows, it is centred over its window at its size.
    void fitTitleAndDetails(const QRect &before)
    {
        // Title bars draw bold, often larger than the box's own text (a
        // quarter more is allowed), beside the window's icon and its three
        // buttons.
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        const int need = qMin(qMax(fm.horizontalAdvance(windowTitle()) * 5 / 4 + 8 * fm.height(), detailsWidth(screenArea)),
                              screenArea.width() * 3 / 4);
        if (width() < need)
            setFixedWidth(need);
        if (!isVisible() || width() == before.width())
            return;
        QRect resized = geometry();
        resized.moveCenter(QPoint(before.center().x(), resized.center().y()));
        const QMargins frame = drawnFrame(this);
        setGeometry(withinScreens(this, resized.marginsAdded(frame), frame).marginsRemoved(frame));
    }

    // Details (a list of names, one a line), once the user asks for them,
    // are shown each on one line and all at once, as far as the screen
    // allows, not in the box's small scrolled pane. Returns the width the
    // box needs for them (0: none shown).
    int detailsWidth(const QRect &screenArea)
    {
        auto *details = findChild<QTextEdit *>();
        if (!details || !details->isVisible())
            return 0;
        const QStringList lines = detailedText().split(QLatin1Char('\n'));
        const QFontMetrics fm(details->font());
        int widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, fm.horizontalAdvance(line));
        const int edges = 2 * (details->frameWidth() + int(details->document()->documentMargin()));
        const int height = int(lines.size()) * fm.lineSpacing() + edges + fm.descent();
        details->setFixedHeight(qMin(height, screenArea.height() / 2));
        // The box's margins beside the pane and a scroll bar for a list
        // taller than half the screen.
        return widest + edges + details->verticalScrollBar()->sizeHint().width() + 4 * fm.height();
    }

    bool m_waitsForAnswer = false;
    QRect m_beforeDetails;   // where it was as its details button was pressed
};

int realMessageBox(const MessageBoxCall &c)
{
    if (unattended()) {
        qWarning("Unanswered message box \"%s\": %s", qPrintable(c.title), qPrintable(c.prompt));
        return cancellingAnswer(c.buttons);
    }
    return showMessageBox(c);
}

// Whether Esc and the close box may answer: a box with Cancel, or with OK
// alone. Yes/No and Abort/Retry/Ignore wait for one of their buttons.
bool cancellable(int style)
{
    switch (style & 0x7) {
    case vbYesNo: case vbAbortRetryIgnore: return false;
    default: return true;
    }
}

// The answer a box nobody can answer gives: Cancel where there is one, else
// No, else OK.
int cancellingAnswer(int style)
{
    switch (style & 0x7) {
    case vbOKCancel: case vbYesNoCancel: case vbRetryCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbOK;
    }
}

ScriptedDialogs *g_scripted = nullptr;
} // namespace

QMessageBox *newMessageBox(const MessageBoxCall &c)
{
    auto *box = new TitledBox(iconOf(c.buttons), titleOr(c.title), c.prompt);
    box->setWaitsForAnswer(!cancellable(c.buttons));
    const ButtonSet set = buttonsOf(c.buttons);
    for (const auto &b : set.buttons)
        box->addButton(b.first);
    const int def = (c.buttons & vbDefaultButton3) ? 2 : (c.buttons & vbDefaultButton2) ? 1 : 0;
    if (def < set.buttons.size())
        box->setDefaultButton(set.buttons[def].first);
    if (!c.details.isEmpty())
        box->setDetails(c.details);
    return box;
}

int showMessageBox(const MessageBoxCall &c)
{
    // On the heap: the owner may take it along if the owner goes first.
    QPointer<QMessageBox> box = newMessageBox(c);
    const ButtonSet set = buttonsOf(c.buttons);
    prepareOver(box, c.owner);
    const auto clicked = box->exec();
    delete box;
    for (const auto &b : set.buttons)
        if (b.first == clicked)
            return b.second;
    return set.buttons.size() == 1 ? vbOK : vbCancel;
}

int MessageBox(const QString &prompt, int buttons, const QString &title, const QString &details)
{
    const MessageBoxCall call{prompt, buttons, title, dialogOwner(), details};
    const int answer = g_box ? g_box(call) : realMessageBox(call);
    const bool passedOn = g_boxOwner && call.owner == g_boxOwner->window() && g_boxOwner->passKeyboardOn();
    if (!passedOn)
        giveKeyboardBack(call.owner);
    return answer;
}

void tell(const QString &prompt, int buttons, const QString &title, std::function<void(int)> answered,
          const QString &details)
{
    const MessageBoxCall call{prompt, buttons, title, dialogOwner(), details};
    const auto answer = [owner = call.owner, answered = std::move(answered)](int value) {
        giveKeyboardBack(owner);
        if (answered)
            answered(value);
    };
    if (g_box || unattended()) {
        answer(g_box ? g_box(call) : realMessageBox(call));
        return;
    }
    QMessageBox *box = newMessageBox(call);
    box->setAttribute(Qt::WA_DeleteOnClose);
    prepareOver(box, call.owner);
    QObject::connect(box, &QDialog::finished, box, [set = buttonsOf(buttons), answer](int clicked) {
        for (const auto &b : set.buttons)
            if (b.first == clicked)
                return answer(b.second);
        answer(set.buttons.size() == 1 ? vbOK : vbCancel);
    });
    box->open();
}

QString InputBox(const QString &prompt, const QString &title, const QString &def)
{
    if (g_input)
        return g_input(prompt, title, def);
    if (unattended())
        return QString();
    QPointer<QInputDialog> dialog = new QInputDialog;
    dialog->setWindowTitle(titleOr(title));
    dialog->setLabelText(prompt);
    dialog->setTextValue(def);
    placeOverOwner(dialog);
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    const QString text = ok ? dialog->textValue() : QString();
    delete dialog;
    return text;
}

static QString fileDialog(const FileDialogCall &c)
{
    if (g_file)
        return g_file(c);
    if (unattended())
        return QString();
    // The program's own dialog, not the desktop's: only it can be kept over
    // a pinned window.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, c.title, c.folder, c.filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(c.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    placeOverOwner(dialog);
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    const QString file = ok ? dialog->selectedFiles().value(0) : QString();
    delete dialog;
    return file;
}

void placeOverOwner(QDialog *dialog) { prepareOver(dialog, dialogOwner()); }

BoxOwner::BoxOwner(QWidget *window) : m_window(window), m_before(g_boxOwner) { g_boxOwner = this; }

// Owners may end in any order (each goes with the work that made it): the
// one ending is taken out of the chain wherever it is.
BoxOwner::~BoxOwner()
{
    BoxOwner **link = &g_boxOwner;
    while (*link && *link != this)
        link = &(*link)->m_before;
    if (*link)
        *link = m_before;
}

bool BoxOwner::passKeyboardOn() const
{
    if (!m_giveKeyboard)
        return false;
    m_giveKeyboard();
    return true;
}

QString GetOpenFileName(const QString &title, const QString &folder, const QString &filter)
{
    return fileDialog({false, title, folder, filter});
}

QString GetSaveFileName(const QString &title, const QString &folder, const QString &filter)
{
    return fileDialog({true, title, folder, filter});
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h)
{
    std::swap(g_box, h);
    return h;
}
void setInputBoxHandler(InputBoxHandler h) { g_input = std::move(h); }
void setFileDialogHandler(FileDialogHandler h) { g_file = std::move(h); }

ScriptedDialogs::ScriptedDialogs()
{
    g_scripted = this;
    setMessageBoxHandler([this](const MessageBoxCall &c) {
        boxes.append(c);
        return answers.isEmpty() ? cancellingAnswer(c.buttons) : answers.takeFirst();
    });
    setInputBoxHandler([this](const QString &prompt, const QString &, const QString &) {
        inputPrompts.append(prompt);
        return inputs.isEmpty() ? QString() : inputs.takeFirst();
    });
    setFileDialogHandler([this](const FileDialogCall &c) {
        fileDialogs.append(c);
        return files.isEmpty() ? QString() : files.takeFirst();
    });
}

ScriptedDialogs::~ScriptedDialogs()
{
    if (g_scripted == this) {
        setMessageBoxHandler({});
        setInputBoxHandler({});
        setFileDialogHandler({});
        g_scripted = nullptr;
    }
}

QStringList ScriptedDialogs::prompts() const
{
    QStringList out;
    for (const auto &b : boxes)
        out << b.prompt;
    return out;
}

QStringList ScriptedDialogs::titles() const
{
    QStringList out;
    for (const auto &b : boxes)
        out << b.title;
    return out;
}

void ScriptedDialogs::clear()
{
    answers.clear();
    inputs.clear();
    files.clear();
    boxes.clear();
    fileDialogs.clear();
    inputPrompts.clear();
}

} // namespace platform
