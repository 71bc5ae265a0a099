#pragma once
// Has the CAD program edit a drawing's stored properties: finds it (or,
// with the user's consent, starts it), opens the drawing there, runs the
// properties command and then the save command, each only once the CAD
// program is idle, and closes the drawing again only after both have
// finished and only when this edit opened it. The window that asked makes
// way while the CAD program has the drawing, and is back on screen when
// the edit ends, however it ends.
//
// Every call to the CAD program is answered through the window's event
// loop, one after the other, so the window goes on answering the user
// while the CAD program works. The user takes their time in the properties
// dialog: the edit waits for the CAD program to be idle by a timer that
// asks it again, and tells its end by a signal. Answers that come after
// the run has gone are dropped.
#include "cad/cad.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QWidget;

namespace platform {
class MakingWay;
}

namespace libedit {

enum class PropertiesEdit {
    NotStarted,   // the user declined, or the CAD program could not be started (said so)
    Refused,      // the drawing could not be opened, the CAD program was busy or refused a command: said so
    Interrupted,  // the CAD program went away before the commands finished: not said yet
    Done,
};

class PropertiesEditRun : public QObject {
    Q_OBJECT
public:
    // The edit of `drawing`, asked for by `window`.
    PropertiesEditRun(const QString &drawing, QWidget *window, QObject *parent = nullptr);
    ~PropertiesEditRun() override;

    // Reaches the CAD program, opens the drawing there and sends the
    // properties command, each step once the one before is answered.
    // ended() tells the end, mostly after this has returned.
    void start();

signals:
    // The window is back on screen.
    void ended(libedit::PropertiesEdit edit);

private:
    enum class Step { Properties, Save };
    void connectCad();
    // Looks for the drawing among those open, from `index` on; opens it
    // when it is not there.
    void findOpen(int index, int count);
    void open();
    // The CAD program went away as the drawing was opened: offered a start.
    void openAgain();
    void opened(const cad::Document &doc);
    void showCad();
    void checkFree();
    // Sends `command`, the start of `step`, then waits for it to end.
    void send(const QString &command, Step step);
    // Sends the next command once the CAD program is idle; asks again a
    // little later while it is not.
    void advance();
    // A CAD program that keeps several drawings gets this one closed, when
    // this edit opened it.
    void closeAfterEdit();
    void closeDrawing();
    // A command the CAD program failed: its going away, or a refusal, told.
    void commandFailed(const cad::Error &e);
    void finish(PropertiesEdit edit);

    QString m_drawing;
    QWidget *m_window;
    std::unique_ptr<platform::MakingWay> m_way;
    std::optional<cad::Application> m_app;
    std::optional<cad::Document> m_doc;
    bool m_startedHere = false;
    bool m_wasOpen = false;
    Step m_step = Step::Properties;
    QTimer m_idleCheck;
};

} // namespace libedit
