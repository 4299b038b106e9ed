#include "command_line.h"

#include "app/version.h"
#include "desktop_registration.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace kestrova {
namespace {

constexpr int FailedStatus = 1;
constexpr int RefusedStatus = 2;

struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the version and exit.")};
    QCommandLineOption registerApp{
        QStringLiteral("register-app"),
        QStringLiteral("Add Kestrova, from the folder where it lies now, to your desktop "
                       "menu, and exit. Run it again after moving the folder.")};
    QCommandLineOption unregisterApp{QStringLiteral("unregister-app"),
                                     QStringLiteral("Remove the menu entry and its icon, and exit.")};
};

void setUp(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(
        QStringLiteral("Kestrova reads voltages through the card's driver library and logs them to numbered\n"
                       "CSV files. Without an option it opens its window."));
    // Qt's own options are single-dash words, so ours are read the same way: "-bogus" is one
    // unknown option, not five letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({options.help, options.version, options.registerApp, options.unregisterApp});
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString helpText(const QCommandLineParser& parser, const DesktopRegistration& registration) {
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    return parser.helpText() +
           QStringLiteral(
               "\nQt's own options, such as -platform offscreen or -style Fusion, work as in any Qt "
               "program.\n"
               "\nAll of Kestrova's files live in its folder, %1:\n"
               "  libadsapi32.so                  the driver library in use (drivers/ holds the others)\n"
               "  Settings.ini                    the window's place and the three fields\n"
               "  Result.csv, Result_1.csv, ...   one new file per measurement, never overwritten\n"
               "--register-app writes %2\nand the icon under %3.\n")
               .arg(folder, registration.entryFile(),
                    DesktopRegistration::userDataHome() + QStringLiteral("/icons/hicolor"));
}

int registerOrUnregister(CommandAction action, const DesktopRegistration& registration) {
    const bool adding = action == CommandAction::RegisterApp;
    const QString failure = adding ? registration.add() : registration.remove();
    if (!failure.isEmpty()) {
        print(stderr, QStringLiteral("kestrova: %1 the menu entry: %2\n")
                          .arg(adding ? QStringLiteral("could not add") : QStringLiteral("could not remove"),
                               failure));
        return FailedStatus;
    }
    print(stdout, (adding ? QStringLiteral("Kestrova is in the menu: %1\n")
                          : QStringLiteral("Kestrova's menu entry is removed: %1\n"))
                      .arg(registration.entryFile()));
    return 0;
}

} // namespace

CommandRequest parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options options;
    setUp(parser, options);
    const auto refuse = [](const QString& why) {
        return CommandRequest{CommandAction::Refuse,
                              QStringLiteral("kestrova: %1 See kestrova --help.").arg(why)};
    };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));

    const std::pair<const QCommandLineOption*, CommandAction> choices[] = {
        {&options.help, CommandAction::ShowHelp},
        {&options.version, CommandAction::ShowVersion},
        {&options.registerApp, CommandAction::RegisterApp},
        {&options.unregisterApp, CommandAction::UnregisterApp},
    };
    CommandRequest request;
    for (const auto& [option, action] : choices) {
        if (!parser.isSet(*option))
            continue;
        if (request.action != CommandAction::StartProgram)
            return refuse(QStringLiteral("Give one option at a time."));
        request.action = action;
    }
    return request;
}

std::optional<int> carryOutCommandLine(const QStringList& arguments) {
    const CommandRequest request = parseCommandLine(arguments);
    const DesktopRegistration registration(QCoreApplication::applicationFilePath(),
                                           DesktopRegistration::userDataHome());
    switch (request.action) {
    case CommandAction::StartProgram:
        return std::nullopt;
    case CommandAction::Refuse:
        print(stderr, request.refusal + QLatin1Char('\n'));
        return RefusedStatus;
    case CommandAction::ShowVersion:
        print(stdout, QStringLiteral("Kestrova %1\n").arg(QLatin1String(ProgramVersion)));
        return 0;
    case CommandAction::ShowHelp: {
        QCommandLineParser parser;
        const Options options;
        setUp(parser, options);
        print(stdout, helpText(parser, registration));
        return 0;
    }
    case CommandAction::RegisterApp:
    case CommandAction::UnregisterApp:
        return registerOrUnregister(request.action, registration);
    }
    return RefusedStatus;
}

} // namespace kestrova
