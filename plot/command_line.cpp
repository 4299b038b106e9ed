#include "command_line.h"

#include "key_help.h"
#include "platform/file_names.h"
#include "version.h"

#include <QRegularExpression>
#include <utility>

namespace kestrova::plot {
namespace {

constexpr int SmallestSide = 100;

} // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine line;
    const auto wrong = [&line](const QString& why) {
        line.mode = Mode::Wrong;
        line.wrong = why;
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const bool takesValue = arg == "--png" || arg == "--svg" || arg == "--pdf" || arg == "--size";
        // An empty value names no file and no size; taken for none, it would open the window.
        if (takesValue && (i + 1 >= argc || argv[i + 1][0] == '\0'))
            return wrong(QStringLiteral("после %1 нужно значение").arg(QString::fromLatin1(arg)));
        if (arg == "--help" || arg == "-h") {
            line.mode = Mode::Help;
            return line;
        } else if (arg == "--version" || arg == "-v") {
            line.mode = Mode::Version;
            return line;
        } else if (arg == "--png") {
            line.request.pngPath = argv[++i];
        } else if (arg == "--svg") {
            line.request.svgPath = argv[++i];
        } else if (arg == "--pdf") {
            line.request.pdfPath = argv[++i];
        } else if (arg == "--lanes") {
            line.request.lanes = true;
        } else if (arg == "--by-start") {
            line.request.byStart = true;
        } else if (arg == "--size") {
            const QString value = QString::fromLocal8Bit(argv[++i]);
            const auto match = QRegularExpression(QStringLiteral("^(\\d{1,6})[xх×](\\d{1,6})$")).match(value);
            const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (width < SmallestSide || height < SmallestSide || width > BatchRequest::LargestSide ||
                height > BatchRequest::LargestSide)
                return wrong(QStringLiteral("размер «%1» не подходит: нужно ШИРИНАxВЫСОТА, от %2 до %3 точек")
                                 .arg(value)
                                 .arg(SmallestSide)
                                 .arg(BatchRequest::LargestSide));
            line.request.size = QSize(width, height);
            line.request.sizeGiven = true;
        } else if (arg.startsWith("--")) {
            return wrong(QStringLiteral("неизвестный ключ %1").arg(QString::fromLocal8Bit(arg)));
        } else if (arg.isEmpty()) {
            return wrong(QStringLiteral("пустое имя файла"));
        } else {
            line.request.files << arg;
        }
    }
    // The suffix tells a file manager and a browser what the file is; any other name, such as
    // that of a result file given by mistake, is refused before anything is written.
    for (const auto& [path, suffix] :
         {std::pair{line.request.pngPath, ".png"}, std::pair{line.request.svgPath, ".svg"},
          std::pair{line.request.pdfPath, ".pdf"}}) {
        if (!path.isEmpty() && !path.toLower().endsWith(suffix))
            return wrong(QStringLiteral("имя рисунка «%1» должно кончаться на %2")
                             .arg(file_names::displayPath(path), QLatin1String(suffix)));
    }
    if (!line.request.pngPath.isEmpty() || !line.request.svgPath.isEmpty() ||
        !line.request.pdfPath.isEmpty()) {
        line.mode = Mode::Batch;
        if (line.request.files.isEmpty())
            return wrong(QStringLiteral("не указан файл с результатами"));
    } else if (line.request.sizeGiven) {
        return wrong(QStringLiteral("--size действует только вместе с --png, --svg или --pdf"));
    }
    return line;
}

QString CommandLine::usage() {
    return QStringLiteral(
               "Использование:\n"
               "  kestrova-plot [ФАЙЛ...]\n"
               "      окно с графиком файлов: результатов Kestrova и записей kestrova-log (CSV или\n"
               "      WAV); без ФАЙЛА - самый новый Result*.csv в папке программы\n"
               "  kestrova-plot [--png РИСУНОК.png] [--svg РИСУНОК.svg] [--pdf РИСУНОК.pdf]\n"
               "                [--size ШИРИНАxВЫСОТА] [--lanes] [--by-start] ФАЙЛ...\n"
               "      рисунок графика без окна, в каждом из названных видов (хотя бы один); по умолчанию\n"
               "      1000x600, с --lanes выше, пока не поместятся все дорожки; --lanes - каждый канал на\n"
               "      своей дорожке, --by-start - файлы по времени начала, а не каждый от 0\n"
               "  kestrova-plot --version\n"
               "      версия программы\n\n") +
           keyHelp();
}

QString CommandLine::versionText() {
    return QStringLiteral("kestrova-plot %1\n").arg(QLatin1StringView(ProgramVersion));
}

} // namespace kestrova::plot
