/*
 * Decides from the arguments whether the program opens its window or does one command-line task
 * and exits. parseCommandLine only judges the arguments and returns a request; carryOutCommandLine
 * acts on it and returns an exit status, or nothing when the window should open. The help text is
 * put together from what is found on disk at that moment, including other driver libraries near
 * the program. Refusals and failures go to standard error, so standard output carries only the
 * answer asked for.
 */
#include "command_line.h"

#include "app/version.h"
#include "desktop_registration.h"
#include "platform/file_names.h"
#include "platform/program_directory.h"
#include "platform/standard_streams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace kestrova {
namespace {

// Exit status when the menu entry could not be added or removed, as distinct from a command line
// that was not accepted.
constexpr int FailedStatus = 1;
constexpr int RefusedStatus = 2;

// One set of option objects serves both to register them with the parser and to ask it which were
// given. None takes a value.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption registerApp{QStringLiteral("register-app")};
    QCommandLineOption unregisterApp{QStringLiteral("unregister-app")};
};

void setUp(QCommandLineParser& parser, const Options& options) {
    // Qt's own options are single-dash words, so ours are read the same way: "-bogus" is one
    // unknown option, not five letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({options.help, options.version, options.registerApp, options.unregisterApp});
}

// The parser names an option without its dashes; the user is shown it as typed.
QString asTyped(const QString& name, const QStringList& arguments) {
    // Skips the program's own name. Each argument is cut at its first "=" and stripped of one or
    // two dashes before comparing, so "--colour=red" is found for the name "colour" and shown as
    // "--colour".
    for (const QString& argument : arguments.mid(1)) {
        QString typed = argument.section(u'=', 0, 0);
        if (typed.startsWith(u'-') &&
            QStringView(typed).mid(typed.startsWith(QStringLiteral("--")) ? 2 : 1) == name)
            return typed;
    }
    return name;
}

// Qt's parser words its errors in English; the program speaks Russian, so the refusal is
// worded here from what the parser found.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments) {
    // Unknown options are tested first, so the search for "=" below does not blame a value when
    // the option itself is unknown: "--colour=red" is reported as an unknown option and "--help=1"
    // as one that takes no value.
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("Неизвестный параметр «%1».")
            .arg(asTyped(parser.unknownOptionNames().first(), arguments));
    for (const QString& argument : arguments.mid(1))
        if (argument.startsWith(u'-') && argument.contains(u'='))
            return QStringLiteral("Параметр «%1» не принимает значения.").arg(argument.section(u'=', 0, 0));
    // Any other error falls back to Qt's own wording.
    return parser.errorText();
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Leaving out symbolic links keeps the search from following a link out of the program's folder or
// back into it. Sorting by name gives the help text a steady order.
QStringList subfolders(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

// A directory with the library's name does not count; a link to a regular file does.
bool holdsDriver(const QString& folder) {
    return QFileInfo(folder + QStringLiteral("/libadsapi32.so")).isFile();
}

// The folders inside the program's, one or two levels down, that hold another driver library:
// drivers/<name>/ in the portable folder, <name>-driver/ in a build. Deeper folders are not
// searched, so a program lying in a large folder still answers at once.
QStringList otherDriverFolders(const QString& folder) {
    // Paths are kept relative to `folder` and end in a slash, ready for the file name to be
    // appended. A first-level folder that holds a library still has its subfolders searched.
    QStringList found;
    for (const QString& first : subfolders(folder)) {
        if (holdsDriver(folder + u'/' + first))
            found << first + u'/';
        for (const QString& second : subfolders(folder + u'/' + first))
            if (holdsDriver(folder + u'/' + first + u'/' + second))
                found << first + u'/' + second + u'/';
    }
    return found;
}

// Each library gets a line of its own, indented to the column where helpText puts its
// descriptions. With none found the remark is empty and the driver's line in the help stays as it
// is.
QString driverRemark(const QString& folder) {
    QString remark;
    for (const QString& other : otherDriverFolders(folder))
        remark += QStringLiteral("\n                                  %1libadsapi32.so").arg(other);
    return remark.isEmpty() ? remark : QStringLiteral("; другие драйверы:") + remark;
}

QString helpText(const QString& programFile, const QString& dataHome,
                 const DesktopRegistration& registration) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(programFile).absolutePath());
    // The three texts are filled in by one arg call, which does not look for place markers in the
    // inserted text. Chained calls would misread a folder whose name contains something like "%2".
    return QStringLiteral("Запуск: kestrova [параметр]\n"
                          "Kestrova считывает напряжения через библиотеку драйвера платы и записывает их\n"
                          "в нумерованные файлы CSV. Без параметров открывает своё окно.\n"
                          "\n"
                          "Параметры:\n"
                          "  -h, --help        показать эту справку и выйти\n"
                          "  -v, --version     показать версию и выйти\n"
                          "  --register-app    добавить Kestrova из папки, где она лежит сейчас, в меню\n"
                          "                    рабочего стола и выйти; после переноса папки повторить\n"
                          "  --unregister-app  убрать пункт меню и его значок и выйти\n"
                          "\n"
                          "Параметры Qt, например -platform offscreen или -style Fusion, действуют как в\n"
                          "любой программе на Qt.\n"
                          "\n"
                          "Все файлы Kestrova лежат в её папке, %1:\n"
                          "  libadsapi32.so                  библиотека драйвера%2\n"
                          "  Settings.ini                    место окна и три поля\n"
                          "  Result.csv, Result_1.csv, ...   по новому файлу на измерение, без перезаписи\n"
                          "%3")
        .arg(file_names::readable(folder), driverRemark(QFileInfo(programFile).absolutePath()),
             dataHome.isEmpty()
                 ? QStringLiteral("--register-app не может работать: ни XDG_DATA_HOME, ни HOME не задают "
                                  "абсолютный путь.\n")
                 : QStringLiteral("--register-app записывает %1\nи значок в %2.\n")
                       .arg(registration.entryFile(), dataHome + QStringLiteral("/icons/hicolor")));
}

// Files left alone are reported on standard error but do not change the exit status; only a
// failure does.
int registerOrUnregister(CommandAction action, const DesktopRegistration& registration) {
    const bool adding = action == CommandAction::RegisterApp;
    const DesktopRegistration::Outcome outcome = adding ? registration.add() : registration.remove();
    for (const QString& file : outcome.leftAlone)
        print(stderr, QStringLiteral("kestrova: оставлен как есть: %1\n").arg(file));
    if (!outcome.failure.isEmpty()) {
        print(stderr,
              QStringLiteral("kestrova: не удалось %1 пункт меню: %2\n")
                  .arg(adding ? QStringLiteral("добавить") : QStringLiteral("убрать"), outcome.failure));
        return FailedStatus;
    }
    // Removing an entry that does not exist counts as success and returns 0 too, with a message
    // that tells the two cases apart.
    if (adding)
        print(stdout, QStringLiteral("Kestrova добавлена в меню: %1\n").arg(registration.entryFile()));
    else if (outcome.changed)
        print(stdout, QStringLiteral("Пункт меню Kestrova убран: %1\n").arg(registration.entryFile()));
    else
        print(stdout, QStringLiteral("Пункта меню Kestrova нет: убирать нечего.\n"));
    return 0;
}

} // namespace

// Has no side effects: nothing is printed and the program is not ended. Qt's own options, such as
// -platform, must already be gone from `arguments`, or they are refused as unknown.
CommandRequest parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options options;
    setUp(parser, options);
    const auto refuse = [](const QString& why) {
        return CommandRequest{CommandAction::Refuse,
                              QStringLiteral("kestrova: %1 См. kestrova --help.").arg(why)};
    };
    // parse() is used because Qt's process() would print its own message and exit on an error.
    if (!parser.parse(arguments))
        return refuse(parseError(parser, arguments));
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Лишний аргумент «%1».").arg(parser.positionalArguments().first()));

    const std::pair<const QCommandLineOption*, CommandAction> choices[] = {
        {&options.help, CommandAction::ShowHelp},
        {&options.version, CommandAction::ShowVersion},
        {&options.registerApp, CommandAction::RegisterApp},
        {&options.unregisterApp, CommandAction::UnregisterApp},
    };
    CommandRequest request;
    // Relies on a new request starting out as StartProgram, which here means that no option has
    // been seen yet. "--help --version" is refused at the second match, while "--help --help" is
    // one option set twice and passes.
    for (const auto& [option, action] : choices) {
        if (!parser.isSet(*option))
            continue;
        if (request.action != CommandAction::StartProgram)
            return refuse(QStringLiteral("Укажите один параметр."));
        request.action = action;
    }
    return request;
}

// An empty result tells the caller to go on and open the window; a number is the status to exit
// with.
std::optional<int> carryOutCommandLine(const QStringList& arguments) {
    const CommandRequest request = parseCommandLine(arguments);
    // The kernel's name for the executable, not Qt's, which is empty in a folder whose name is
    // not UTF-8.
    const QString programFile = executableFile();
    const QString dataHome = DesktopRegistration::userDataHome();
    const DesktopRegistration registration(programFile, dataHome);
    switch (request.action) {
    case CommandAction::StartProgram:
        return std::nullopt;
    case CommandAction::Refuse:
        print(stderr, request.refusal + QLatin1Char('\n'));
        return RefusedStatus;
    case CommandAction::ShowVersion:
        // The status comes from printOutput, so the outcome of the printing decides the exit
        // status here and for the help text.
        return standard_streams::printOutput(
            QStringLiteral("kestrova"), QStringLiteral("Kestrova %1\n").arg(QLatin1String(ProgramVersion)));
    case CommandAction::ShowHelp:
        return standard_streams::printOutput(QStringLiteral("kestrova"),
                                             helpText(programFile, dataHome, registration));
    case CommandAction::RegisterApp:
    case CommandAction::UnregisterApp:
        return registerOrUnregister(request.action, registration);
    }
    // Reached only if the action is none of the listed values; the cases above all return.
    return RefusedStatus;
}

} // namespace kestrova
