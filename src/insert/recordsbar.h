#pragma once
// The notice over the bottom of the main window while a record of an insert
// waits for another writer's lock (recordwrites.h): what waits, whom for,
// and a button to give up. Hidden while nothing waits. It spans its window
// just above `below` (the status bar), and follows it as the window is
// resized.
#include <QFrame>

class QLabel;

namespace insert {

class RecordWrites;

class RecordsBar : public QFrame {
    Q_OBJECT
public:
    RecordsBar(QWidget *window, QWidget *below, RecordWrites &records);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showWaiting(const QString &waiting);
    void place();

    QWidget *m_below;
    QLabel *m_text;
};

} // namespace insert
