// quorvel-cad: the stand-in CAD program that Quorvel drives through its
// automation interface.
//
//   quorvel-cad                 window, drawing and command line
//   quorvel-cad --register      registers itself for Quorvel, then ends
//   quorvel-cad --headless --script FILE --log FILE   for tests
#include "calllog.h"
#include "cad/cad.h"
#include "cad/classregistry.h"
#include "commandline.h"
#include "hostwindow.h"
#include "model.h"
#include "script.h"
#include "server.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace cadhost;

namespace {

// Settings read from the command line; an empty string means the option was not given, and the
// callers then fall back to a default such as the registry file or the socket path.
struct Options {
    bool headless = false;
    bool registerSelf = false;
    bool automation = false;
    QString registry;
    QString script;
    QString log;
    QString socket;
    QString version;
};

// QCommandLineParser::process prints help and ends the program on --help or an unknown option, so
// the returned Options only describe a run that goes on. Without --cad-version the version text is
// "20.0".
Options parseOptions(const QStringList &args)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Stand-in CAD program for Quorvel."));
    p.addHelpOption();
    const QCommandLineOption headless(QStringLiteral("headless"), QStringLiteral("Run without a window (tests)."));
    const QCommandLineOption reg(QStringLiteral("register"), QStringLiteral("Register this program for Quorvel."));
    const QCommandLineOption automation(QStringLiteral("automation"), QStringLiteral("Started by a client: stay hidden."));
    const QCommandLineOption registry(QStringLiteral("registry"), QStringLiteral("Class registry file."), QStringLiteral("file"));
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Test script (JSON)."), QStringLiteral("file"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Record of calls and commands."), QStringLiteral("file"));
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("Socket to listen at."), QStringLiteral("path"));
    const QCommandLineOption version(QStringLiteral("cad-version"), QStringLiteral("Version text."), QStringLiteral("text"),
                                     QStringLiteral("20.0"));
    p.addOptions({headless, reg, automation, registry, script, log, socket, version});
    p.process(args);
    return Options{p.isSet(headless), p.isSet(reg), p.isSet(automation), p.value(registry), p.value(script),
                   p.value(log), p.value(socket), p.value(version)};
}

// Prints the message to stderr after the program's name and gives exit status 1, for main to
// return.
int fail(const QString &message)
{
    std::fprintf(stderr, "quorvel-cad: %s\n", qPrintable(message));
    return 1;
}

// Registers this executable under both class names in the file from --registry, or else the
// default one; the first cad::Error stops the loop and becomes exit status 1.
int registerSelf(const Options &o)
{
    const QString file = o.registry.isEmpty() ? cad::classRegistryFile() : o.registry;
    const cad::ClassEntry self{QCoreApplication::applicationFilePath(), {}};
    try {
        for (const char *name : {"AutoCAD.Application", "AutoCAD.Application.20"})
            cad::registerClass(QLatin1String(name), self, file);
    } catch (const cad::Error &e) {
        return fail(e.message());
    }
    std::printf("Registered %s in %s\n", qPrintable(self.program), qPrintable(file));
    return 0;
}

// Variables are applied first, so SDI is set before the drawings are added and can make each one
// replace the one before; a value the model rejects is skipped silently. A listed name that is no
// existing file opens as a new drawing, so the default "Drawing1.dwg" gives one new drawing.
// Blocks go to the drawing that ends up active, or nowhere when none is open.
void applyScript(const Script &s, Model &model)
{
    for (auto it = s.variables.begin(); it != s.variables.end(); ++it) {
        QString ignored;
        model.setVariable(it.key(), it.value(), &ignored);
    }
    for (const QString &d : s.drawings)
        model.addDrawing(QFileInfo(d).isFile() ? d : QString());
    if (Drawing *active = model.active()) {
        for (const QJsonValue &b : s.blocks) {
            const QJsonObject o = b.toObject();
            model.addBlock(active->id, {o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("layout")).toBool(),
                                        o.value(QStringLiteral("xref")).toBool()});
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Runs that never show a window get a QCoreApplication, which needs no graphical platform.
    // --help and -h are in the list because parsing, which can end the run with help text, only
    // happens after this object exists.
    bool windowless = false;
    for (const char *option : {"--headless", "--register", "--help", "-h"})
        windowless = windowless || args.contains(QLatin1String(option));
    std::unique_ptr<QCoreApplication> app(windowless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    // The class registry lives in Quorvel's own data folder.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    const Options o = parseOptions(args);
    if (o.registerSelf)
        return registerSelf(o);

    // The script is loaded before the log is opened; either failure ends the run with status 1 and
    // the error text. An exit start still records the start event, then ends with status 3.
    QString error;
    std::optional<Script> script = Script::load(o.script, &error);
    CallLog log;
    if (!script || !log.open(o.log, &error))
        return fail(error);
    log.write({{QStringLiteral("event"), QStringLiteral("start")}, {QStringLiteral("pid"), QCoreApplication::applicationPid()}});
    if (script->start == Script::Start::Exit)
        return 3;

    Model model(o.version);
    applyScript(*script, model);
    model.setVisible(!o.automation);
    CommandLine line(&model);
    // Queued answers are taken from this local copy one at a time; the lambda holds it by
    // reference, so it sits in main's scope as long as the command line does.
    QList<Answer> input = script->input;
    line.setAnswerSource([&input]() -> std::optional<Answer> {
        return input.isEmpty() ? std::nullopt : std::optional<Answer>(input.takeFirst());
    });
    line.setFailPromptsWithoutAnswer(o.headless);
    QObject::connect(&line, &CommandLine::event, &line, [&log](const QJsonObject &e) { log.write(e); });

    Server server(&model, &line, &log, script->failures);
    if (o.headless)
        server.setIdleLimit(script->idleSeconds);
    // A hanging start never listens at the socket; the event loop only runs until idleSeconds have
    // passed.
    if (script->start == Script::Start::Hang) {
        QTimer::singleShot(script->idleSeconds * 1000, app.get(), &QCoreApplication::quit);
        return app->exec(); // never answers
    }
    // Without --socket the path from cad::socketPath is used; when another program already answers
    // there, this one ends with status 1.
    if (!server.listen(o.socket.isEmpty() ? cad::socketPath() : o.socket, &error))
        return fail(error);
    // The window is declared last, so it is destroyed before the command line and model whose
    // pointers it keeps.
    std::unique_ptr<HostWindow> window;
    if (!o.headless)
        window = std::make_unique<HostWindow>(&model, &line);
    return app->exec();
}
