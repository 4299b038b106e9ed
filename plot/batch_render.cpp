/*
 * Draws one result file as a PNG, an SVG or both, and returns the exit code: 1 when reading or
 * saving failed, 2 when a picture would overwrite the data, otherwise 0. The reader fills the
 * series, which together with the reader's value format makes one picture, and the same renderer
 * serves both formats.
 */
#include "batch_render.h"

#include "image_export.h"
#include "plot_renderer.h"
#include "plot_texts.h"
#include "plot_view.h"
#include "result_file_reader.h"

#include <QGuiApplication>

namespace kestrova::plot {

int renderBatch(const CommandLine& request, const QLocale& locale,
                const std::function<void(const QString&)>& report) {
    const QString file = displayPath(request.file);
    const auto fail = [&](const QString& why) {
        report(QStringLiteral("kestrova-plot: %1: %2").arg(file, why));
        return 1;
    };
    // A picture over its own data would lose the data: the command line is wrong.
    for (const QByteArray& out : {request.pngPath, request.svgPath}) {
        if (!out.isEmpty() && isSameFile(out, request.file)) {
            report(QStringLiteral("kestrova-plot: рисунок «%1» — это сам файл с результатами")
                       .arg(displayPath(out)));
            return 2;
        }
    }
    ReadingSeries series;
    ResultFileReader reader(request.file, series);
    // A problem ends the loop just as the end of the data does, so it has to be checked for
    // afterwards.
    do {
        reader.readMore(ResultFollower::BytesPerStep);
    } while (!reader.caughtUp() && reader.problem() == FileProblem::None);
    // The file is taken as it is: a last line without its line end counts.
    reader.finish();
    if (reader.problem() != FileProblem::None)
        return fail(fileProblemText(reader.problem()));
    if (series.empty()) {
        if (reader.skipped().count == 0)
            return fail(QStringLiteral("в файле нет измерений"));
        return fail(
            QStringLiteral("в файле нет ни одного измерения, %1").arg(skippedLinesText(reader.skipped())));
    }
    // With at least one measurement read, skipped lines are only a warning: the picture is still
    // drawn and the exit code does not change.
    if (reader.skipped().count > 0)
        report(QStringLiteral("kestrova-plot: %1: %2").arg(file, skippedLinesText(reader.skipped())));
    const PlotPicture picture{
        series, PlotView().range(series), fileNameOf(request.file), reader.valueFormat(), {}};
    const PlotRenderer renderer(locale, QGuiApplication::font());
    int exitCode = 0;
    const auto save = [&](const QByteArray& out, ImageKind kind) {
        if (out.isEmpty())
            return;
        const QString problem = saveImage(out, kind, request.size, picture, renderer);
        // A failure is remembered but stops nothing: when the PNG cannot be saved, the SVG is
        // still tried, and the result stays 1 even if that succeeds.
        if (!problem.isEmpty()) {
            report(QStringLiteral("kestrova-plot: %1").arg(problem));
            exitCode = 1;
        }
    };
    save(request.pngPath, ImageKind::Png);
    save(request.svgPath, ImageKind::Svg);
    return exitCode;
}

} // namespace kestrova::plot
