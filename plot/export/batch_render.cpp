/*
 * Turns a batch request into picture files in one pass, with no timer or event loop driving the
 * reading. Output paths are checked against the inputs first, then every file is read to its end
 * and must yield readings before anything is drawn. One picture description and one size are then
 * shared by the PNG, SVG and PDF. Messages go out through report(), while the return value carries
 * the exit code.
 */
#include "batch_render.h"

#include "file_texts.h"
#include "image_export.h"
#include "platform/file_names.h"
#include "plot_renderer.h"
#include "plot_view.h"
#include "shown_files.h"

#include <QGuiApplication>
#include <algorithm>

namespace kestrova::plot {
namespace {

// One trace with a reading is enough; a file that gives no traces at all counts as having none.
bool hasReadings(const FileFollower& file) {
    const std::vector<FileTrace> traces = file.traces();
    return std::any_of(traces.begin(), traces.end(), [](const FileTrace& t) { return !t.readings->empty(); });
}

} // namespace

int renderBatch(const BatchRequest& request, const QLocale& locale,
                const std::function<void(const QString&)>& report) {
    // A picture over its own data would lose the data: the command line is wrong.
    for (const QByteArray& out : {request.pngPath, request.svgPath, request.pdfPath}) {
        for (const QByteArray& file : request.files) {
            // An output that does not exist yet matches nothing, since isSameFile() needs both
            // paths to exist.
            if (!out.isEmpty() && isSameFile(out, file)) {
                report(QStringLiteral("kestrova-plot: рисунок «%1» — это сам файл с результатами")
                           .arg(file_names::displayPath(out)));
                return 2;
            }
        }
    }
    FileFollower first;
    ShownFiles files(first);
    // Needs at least one file in the request. open() only sets the path; the reading waits for
    // readWhole().
    first.open(request.files.front());
    for (qsizetype i = 1; i < request.files.size(); ++i)
        files.add(request.files[i]);
    // The files are taken as they are: a result file's last line without its line end counts.
    files.readWhole();
    for (int f = 0; f < files.count(); ++f) {
        const FileFollower& shown = files.file(f);
        const QString file = file_names::displayPath(shown.path());
        const auto fail = [&](const QString& why) {
            report(QStringLiteral("kestrova-plot: %1: %2").arg(file, why));
            return 1;
        };
        // Checked before the readings: a file that failed halfway may still hold some, and is
        // refused all the same.
        if (shown.problem() != FileProblem::None)
            return fail(fileProblemText(shown.problem()));
        if (!hasReadings(shown)) {
            if (shown.skipped().count == 0)
                return fail(QStringLiteral("в файле нет измерений"));
            return fail(
                QStringLiteral("в файле нет ни одного измерения, %1").arg(skippedLinesText(shown.skipped())));
        }
        // Skipped lines beside good readings are only reported; the exit code stays 0.
        if (shown.skipped().count > 0)
            report(QStringLiteral("kestrova-plot: %1: %2").arg(file, skippedLinesText(shown.skipped())));
    }
    files.setAlignedByStart(request.byStart);
    PlotPicture picture;
    picture.traces = files.traces();
    picture.range = PlotView().range(files.extent());
    picture.heading = files.heading(locale);
    picture.arrangement = request.lanes ? TraceArrangement::LanePerTrace : TraceArrangement::ByUnit;
    // saveImage() clears this only in its own copy, and the height below is measured before that.
    picture.scrolls = false;
    const PlotRenderer renderer(locale, QGuiApplication::font());
    // Without a size asked for, the picture grows as high as every lane and the whole legend need.
    const QSize size =
        request.sizeGiven ? request.size
                          : QSize(request.size.width(), renderer.heightShowingAll(picture, request.size,
                                                                                  BatchRequest::LargestSide));
    int exitCode = 0;
    const auto save = [&](const QByteArray& out, ImageKind kind) {
        if (out.isEmpty())
            return;
        // A failure does not stop the others: if the PNG fails, the SVG and PDF are still tried
        // and the result is 1.
        const QString problem = saveImage(out, kind, size, picture, renderer);
        if (!problem.isEmpty()) {
            report(QStringLiteral("kestrova-plot: %1").arg(problem));
            exitCode = 1;
        }
    };
    save(request.pngPath, ImageKind::Png);
    save(request.svgPath, ImageKind::Svg);
    save(request.pdfPath, ImageKind::Pdf);
    return exitCode;
}

} // namespace kestrova::plot
