#pragma once
// A fresh, isolated installation for a GUI test: a temporary application
// folder holding a copy of the built assets (QUORVEL_APP_DIR), a temporary
// user data folder, registry file and user name, fresh window-level
// variables and no loaded form. Create one per test case (or per init()).
//
//   AppEnv env;                       // nothing loaded yet
//   env.writeIndex({"Doors", "Windows"});
//   env.writeList("Doors", {env.drawing("a.dwg") + ";A"});
//   Quorvel *q = env.startMain();     // loads the main window, waits until it is shown
//
// Build: quorvel_add_test(test_x SOURCES test_x.cpp ${CMAKE_SOURCE_DIR}/tests/support/appenv.cpp
//                         LIBS quorvel_ui)   and  #include "../support/appenv.h"
#include "dwg/dwg.h"
#include "jobs/jobs.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class Quorvel;

class AppEnv {
public:
    // `user` is the name the program sees as the logged-in account.
    explicit AppEnv(const QString &user = QStringLiteral("tester"));
    ~AppEnv();
    AppEnv(const AppEnv &) = delete;
    AppEnv &operator=(const AppEnv &) = delete;

    QString appDir() const;        // application folder (assets copied in)
    QString userDir() const;       // the user's private data folder
    QString user() const { return m_user; }
    QString registryFile() const;  // the window-placement store
    QString tempDir() const;       // scratch space of the test

    // The application settings file and the per-user files.
    QString appIni() const;        // appDir/Quorvel.ini
    QString userIni() const;       // userDir/<user>.ini
    QString userList() const;      // userDir/<user>.lst

    // Master libraries folder: the application folder unless setMaster()
    // pointed it elsewhere (writes [Path] QVLpath into the application file).
    QString masterDir() const;
    void setMaster(const QString &folder);
    QString sharedIni() const;     // masterDir/Quorvel.ini

    // Writes [Library] libnum and lib1..libN into the shared settings file.
    void writeIndex(const QStringList &libraries);
    // Writes masterDir/<name>.lst with the given lines ("path;label").
    QString writeList(const QString &name, const QStringList &lines);
    // Writes the personal list <user>.lst.
    void writeUserList(const QStringList &lines);
    // Writes one key of the per-user settings file (creating it).
    void setUserSetting(const QString &section, const QString &key, const QString &value);
    QString userSetting(const QString &section, const QString &key, const QString &def = QStringLiteral("<absent>")) const;

    // A drawing with a 180 x 105 preview and drawingProperties(), written
    // by mkdwg into the scratch folder under `name`; returns its path. A
    // drawing it cannot write fails the running test there and then.
    QString drawing(const QString &name = QStringLiteral("sample.dwg"));
    static dwg::Properties drawingProperties();
    // A file that is not a drawing (the cells show the placeholder for it).
    QString brokenDrawing(const QString &name = QStringLiteral("broken.dwg"));

    // The program's jobs, as main() owns them: they end with this.
    jobs::Jobs &jobs() { return m_jobs; }
    // The main window, loaded first when it is not: does not wait.
    Quorvel *mainWindow();
    // Loads the main window and waits until it is placed and shown, its
    // first page's previews with it (a window that never shows fails the
    // test). Returns the window.
    Quorvel *startMain();
    // Waits until the page shown in `q` shows every preview (they are read
    // after a turn or a pick); false when they did not come within a minute.
    static bool previewsShown(const Quorvel *q);
    // Waits until what the browser shows of the selected drawing (its text,
    // its picture in Enlarge Mode) has been read and shown.
    static bool selectionShown(const Quorvel *q);
    // Waits until no gesture of the main window waits for its look at the
    // list; false after a minute.
    static bool gesturesAnswered(const Quorvel *q);
    // Lets the event loop run until `ms` have passed, then delivers what is
    // still due: every timer of up to `ms` started before has fired, and
    // every deleteLater has run.
    static void settle(int ms = 50);

    // Every line of a file, without line ends ("" list when absent).
    static QStringList lines(const QString &path);

private:
    QString m_user;
    QTemporaryDir m_root;
    QString m_master;
    jobs::Jobs m_jobs;
};
