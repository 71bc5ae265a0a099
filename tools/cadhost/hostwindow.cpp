/*
 * Shows the model in a main window: the active drawing, its block table, the variables, the
 * command history, and the prompt with an input line. Changes to the model rebuild the window. The
 * command line's echoes go to the history and its prompt changes to the label. Enter in the input
 * becomes an answer, and Esc becomes a cancel through an event filter. The window shows or hides
 * itself to match the model's visibility and comes forward when a prompt starts.
 */
#include "hostwindow.h"

#include "commandline.h"
#include "model.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>

namespace cadhost {
namespace {

QTableWidget *makeTable(const QStringList &headers, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    // Read-only: the tables only mirror the model.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    // Columns take their contents' width (a block name is shown whole, the
    // table scrolls sideways when narrow); the last one takes what is left.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void fillRow(QTableWidget *table, int row, const QStringList &cells)
{
    // Each cell gets a new item that the table owns; the row count must already include `row`.
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QString yesNo(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

HostWindow::HostWindow(Model *model, CommandLine *line, QWidget *parent)
    : QMainWindow(parent), m_model(model), m_line(line)
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_drawing = new QLabel(central);
    m_drawing->setObjectName(QStringLiteral("drawing"));
    auto *split = new QSplitter(central);
    m_blocks = makeTable({tr("Block"), tr("Layout"), tr("Xref")}, split);
    m_blocks->setObjectName(QStringLiteral("blocks"));
    m_variables = makeTable({tr("Variable"), tr("Value")}, split);
    m_variables->setObjectName(QStringLiteral("variables"));
    m_history = new QPlainTextEdit(central);
    m_history->setObjectName(QStringLiteral("history"));
    m_history->setReadOnly(true);
    // History keeps the last 5000 lines; older ones are dropped.
    m_history->setMaximumBlockCount(5000);
    m_prompt = new QLabel(QStringLiteral("Command:"), central);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_input = new QLineEdit(central);
    m_input->setObjectName(QStringLiteral("input"));
    // The filter catches Esc, which would not reach the command line through returnPressed.
    m_input->installEventFilter(this);

    auto *row = new QHBoxLayout;
    row->addWidget(m_prompt);
    row->addWidget(m_input, 1);
    layout->addWidget(m_drawing);
    layout->addWidget(split, 2);
    layout->addWidget(m_history, 1);
    layout->addLayout(row);
    setCentralWidget(central);
    resize(760, 560);

    connect(m_model, &Model::changed, this, &HostWindow::refresh);
    connect(m_model, &Model::activationRequested, this, &HostWindow::bringForward);
    connect(m_line, &CommandLine::echoed, m_history, &QPlainTextEdit::appendPlainText);
    connect(m_line, &CommandLine::promptChanged, this, &HostWindow::showPrompt);
    connect(m_input, &QLineEdit::returnPressed, this, &HostWindow::submit);
    // Fills the window before the first change arrives.
    refresh();
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_input->clear();
        m_line->answer(Answer{true, {}});
        // Consumed, so the line edit does not handle Esc itself.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each change rebuilds both tables whole, so rows always match the model.
void HostWindow::refresh()
{
    setWindowTitle(m_model->caption());
    const Drawing *d = m_model->active();
    // The file path is shown once the drawing has one, else its name.
    m_drawing->setText(d ? tr("Drawing: %1").arg(d->path.isEmpty() ? d->name : d->path) : tr("No drawing is open."));
    const QList<BlockDef> blocks = d ? d->blocks : QList<BlockDef>();
    m_blocks->setRowCount(int(blocks.size()));
    for (int i = 0; i < blocks.size(); ++i)
        fillRow(m_blocks, i, {blocks.at(i).name, yesNo(blocks.at(i).layout), yesNo(blocks.at(i).xref)});
    const auto &vars = m_model->variables();
    m_variables->setRowCount(int(vars.size()));
    int i = 0;
    for (auto it = vars.cbegin(); it != vars.cend(); ++it, ++i)
        fillRow(m_variables, i, {it.key(), it.value().toVariant().toString()});
    // The window follows the model's visibility and comes to the front when it appears.
    if (m_model->visible() && !isVisible()) {
        show();
        raise();
        activateWindow();
    } else if (!m_model->visible() && isVisible()) {
        hide();
    }
}

// A hidden program stays hidden: its visibility is the client's to set.
void HostWindow::bringForward()
{
    if (!isVisible())
        return;
    // Restored to what it was before, maximised included.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    m_input->setFocus();
}

void HostWindow::showPrompt(const QString &prompt)
{
    // An empty prompt means the command line is idle, shown as "Command:".
    m_prompt->setText(prompt.isEmpty() ? QStringLiteral("Command:") : prompt);
    // A new prompt takes focus so the user can answer it, but a hidden window stays hidden.
    if (!prompt.isEmpty() && isVisible()) {
        raise();
        activateWindow();
        m_input->setFocus();
    }
}

void HostWindow::submit()
{
    const QString text = m_input->text();
    // Cleared before the answer is sent, since the answer can run further commands and prompts at
    // once.
    m_input->clear();
    m_line->answer(Answer{false, text});
}

} // namespace cadhost
