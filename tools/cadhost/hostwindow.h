#pragma once
// The stand-in's window: the active drawing's name, its block table, the
// system variables, and a command line that shows every text received and
// where the user answers prompts (Enter) or cancels them (Esc).
#include <QMainWindow>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace cadhost {

class CommandLine;
class Model;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(Model *model, CommandLine *line, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void bringForward();
    void showPrompt(const QString &prompt);
    void submit();

    Model *m_model;
    CommandLine *m_line;
    QLabel *m_drawing;
    QTableWidget *m_blocks;
    QTableWidget *m_variables;
    QPlainTextEdit *m_history;
    QLabel *m_prompt;
    QLineEdit *m_input;
};

} // namespace cadhost
