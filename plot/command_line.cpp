/*
 * Turns the program's arguments into a mode and a picture request, or into a message saying what
 * is wrong. parse() takes the arguments one at a time: plain ones are files, and options go
 * through take(), which judges each value by itself. checkTogether() then judges what depends on
 * several options and moves the mode from Window to Batch when a picture is asked for.
 * asksForPicture() stands apart: it scans the raw arguments itself, sharing only the option table
 * with parse().
 */
#include "command_line.h"

#include "platform/command_options.h"
#include "platform/file_names.h"
#include "platform/result_file_names.h"
#include "plot_keys.h"
#include "version.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

namespace kestrova::plot {
namespace {

constexpr int SmallestSide = 100;

enum class Key { Png, Svg, Pdf, Size, Lanes, ByStart, Help, Version };

using Option = command_options::Option<Key>;

constexpr Option Options[] = {
    {Key::Png, 0, "png", true},      {Key::Svg, 0, "svg", true},
    {Key::Pdf, 0, "pdf", true},      {Key::Size, 0, "size", true},
    {Key::Lanes, 0, "lanes", false}, {Key::ByStart, 0, "by-start", false},
    {Key::Help, 'h', "help", false}, {Key::Version, 'v', "version", false},
};

// "640x360", with a Latin or Cyrillic x or a multiplication sign; none when it is not a size
// the picture can take.
std::optional<QSize> pictureSize(const QByteArray& text) {
    // At most six digits a side keep toInt() from overflowing; the range is checked separately
    // below.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,6})[xх×](\\d{1,6})$"));
    const auto match = form.match(QString::fromLocal8Bit(text));
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    const auto fits = [](int side) {
        return side >= SmallestSide && side <= BatchRequest::LargestSide;
    };
    // Both sides have to fit: "50x360" has the right form but is refused, as 50 is below
    // SmallestSide.
    return fits(size.width()) && fits(size.height()) ? std::optional(size) : std::nullopt;
}

// Takes one option into the line; what is wrong with its value, empty when nothing is.
QString take(CommandLine& line, const Option& option, const QByteArray& value) {
    // An empty value names no file and no size; taken for none, it would open the window.
    if (option.takesValue && value.isEmpty())
        return command_options::valueMissing(option.longName);
    // Values are assigned, not collected, so when an option is repeated the last one counts.
    BatchRequest& request = line.request;
    switch (option.key) {
    case Key::Png:
        request.pngPath = value;
        break;
    case Key::Svg:
        request.svgPath = value;
        break;
    case Key::Pdf:
        request.pdfPath = value;
        break;
    case Key::Size: {
        const std::optional<QSize> size = pictureSize(value);
        if (!size)
            return QStringLiteral("размер «%1» не подходит: нужно ШИРИНАxВЫСОТА, от %2 до %3 точек")
                .arg(file_names::visible(QString::fromLocal8Bit(value)))
                .arg(SmallestSide)
                .arg(BatchRequest::LargestSide);
        // Reached only with a good value. The flag lets checkTogether() tell a size that was asked
        // for from the default one.
        request.size = *size;
        request.sizeGiven = true;
        break;
    }
    case Key::Lanes:
        request.lanes = true;
        break;
    case Key::ByStart:
        request.byStart = true;
        break;
    case Key::Help:
        line.mode = CommandLine::Mode::Help;
        break;
    case Key::Version:
        line.mode = CommandLine::Mode::Version;
        break;
    }
    return {};
}

// What only the options together can tell, once every argument is read.
QString checkTogether(CommandLine& line) {
    const BatchRequest& request = line.request;
    // The suffix tells a file manager and a browser what the file is; any other name, such as
    // that of a result file given by mistake, is refused before anything is written.
    for (const auto& [path, suffix] : {std::pair{request.pngPath, ".png"}, std::pair{request.svgPath, ".svg"},
                                       std::pair{request.pdfPath, ".pdf"}}) {
        // Only the comparison is in lower case, so "plot.PNG" passes and the path keeps its
        // spelling.
        if (!path.isEmpty() && !path.toLower().endsWith(suffix))
            return QStringLiteral("имя рисунка «%1» должно кончаться на %2")
                .arg(file_names::displayPath(path), QLatin1String(suffix));
    }
    // Without a picture the mode stays Window, where a size has no use: it is refused rather than
    // silently ignored.
    if (request.pngPath.isEmpty() && request.svgPath.isEmpty() && request.pdfPath.isEmpty())
        return request.sizeGiven ? QStringLiteral("--size действует только вместе с --png, --svg или --pdf")
                                 : QString();
    // Set before the files are checked; when there are none, parse() replaces it with Wrong.
    line.mode = CommandLine::Mode::Batch;
    return request.files.isEmpty() ? QStringLiteral("не указан файл с результатами") : QString();
}

} // namespace

bool CommandLine::asksForPicture(int argc, const char* const* argv) {
    // Stops at "--", since what follows it is a file name even when it looks like an option.
    for (int i = 1; i < argc && QByteArrayView(argv[i]) != "--"; ++i) {
        const QByteArrayView arg(argv[i]);
        for (const Option& option : Options) {
            const bool picture = option.key == Key::Png || option.key == Key::Svg || option.key == Key::Pdf;
            const QByteArray name = QByteArray("--") + option.longName;
            // The "=" is part of the match, so a longer name such as "--pngs" does not count.
            // Whether a value is there at all is not looked at here.
            if (picture && (arg == name || arg.startsWith(name + '=')))
                return true;
        }
    }
    return false;
}

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine line;
    command_options::ArgumentReader<Key> reader(argc, argv, Options);
    QString wrong;
    while (const auto argument = reader.next()) {
        if (!argument->option && argument->value.isEmpty())
            wrong = QStringLiteral("пустое имя файла");
        else if (!argument->option)
            line.request.files << argument->value;
        else
            wrong = take(line, *argument->option, argument->value);
        // Help and version end the reading at once: "--version --size=5" gives the version, while
        // "--size=5 --version" is wrong, as "5" is no size.
        if (!wrong.isEmpty() || line.mode != Mode::Window)
            break;
    }
    // The reader's own complaint is taken only when nothing was found wrong above, so the earlier
    // error is the one reported.
    if (wrong.isEmpty())
        wrong = reader.wrong();
    // Help and Version skip this check, so they need neither a file nor a picture.
    if (wrong.isEmpty() && line.mode == Mode::Window)
        wrong = checkTogether(line);
    if (!wrong.isEmpty()) {
        line.mode = Mode::Wrong;
        line.wrong = wrong;
    }
    return line;
}

QString CommandLine::usage() {
    // keyHelp() is appended after arg() has run, so a percent sign in its text cannot be taken for
    // a placeholder.
    return QStringLiteral(
               "Использование:\n"
               "  kestrova-plot [ФАЙЛ...]\n"
               "      окно с графиком файлов: результатов Kestrova и записей kestrova-log (CSV или\n"
               "      WAV); без ФАЙЛА - самый новый %1 в папке программы\n"
               "  kestrova-plot [--png РИСУНОК.png] [--svg РИСУНОК.svg] [--pdf РИСУНОК.pdf]\n"
               "                [--size ШИРИНАxВЫСОТА] [--lanes] [--by-start] ФАЙЛ...\n"
               "      рисунок графика без окна, в каждом из названных видов (хотя бы один); по умолчанию\n"
               "      1000x600, а выше, пока не поместятся вся легенда и все дорожки; --lanes - каждый\n"
               "      канал на своей дорожке, которая его и называет (легенды тогда нет), --by-start -\n"
               "      файлы по времени начала, а не каждый от 0\n"
               "  kestrova-plot --version\n"
               "      версия программы\n"
               "Значение ключа - и через =: --png=РИСУНОК.png, --size=800x500; -- перед ФАЙЛОМ,\n"
               "имя которого начинается с -.\n\n")
               .arg(result_file_names::pattern()) +
           keyHelp();
}

QString CommandLine::versionText() {
    return QStringLiteral("kestrova-plot %1\n").arg(QLatin1StringView(ProgramVersion));
}

} // namespace kestrova::plot
