// The recipes of docs/log-file.md for reading a log elsewhere, run as they are written: pandas
// over the CSV form, and the copy of the WAV form that sigrok-cli reads.

#include "program_fixture.h"
#include "qt_print.h"
#include "support/service_skip.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace kestrova::logger::testing {
namespace {

// The first ```python block after the heading `section` of docs/log-file.md.
QString docsRecipe(const QString& section) {
    QFile docs(QStringLiteral(KESTROVA_LOG_FILE_DOCS));
    EXPECT_TRUE(docs.open(QIODevice::ReadOnly)) << KESTROVA_LOG_FILE_DOCS;
    const QString text = QString::fromUtf8(docs.readAll());
    const qsizetype heading = text.indexOf(u'\n' + section + u'\n');
    const qsizetype block = text.indexOf(QStringLiteral("\n```python\n"), heading);
    const qsizetype end = text.indexOf(QStringLiteral("\n```\n"), block + 1);
    EXPECT_TRUE(heading >= 0 && block >= 0 && end > block) << "no recipe under " << section.toStdString();
    return text.mid(block + 11, end - block - 10);
}

class DocsRecipes : public LogProgram {
protected:
    // Lost: 5 scans from scan 10 on, 2 from scan 30 on.
    void SetUp() override { configure(rampBoard("stream-overrun 10 5\nstream-overrun 30 2\n")); }

    // The system's Python, in the work folder, on the recipe and what follows it; its output.
    QStringList python(const QString& script) {
        QProcess python;
        python.setWorkingDirectory(work.path());
        python.start(QStringLiteral(KESTROVA_PYTHON), {QStringLiteral("-c"), script});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
        return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The scans the stand-in gives for scans 0 to 39 with the lost ones left out.
    static std::vector<int> writtenScans() {
        std::vector<int> scans;
        for (int scan = 0; scan < 40; ++scan)
            if ((scan < 10 || scan >= 15) && (scan < 30 || scan >= 32))
                scans.push_back(scan);
        return scans;
    }
};

// A log with gaps, in a Russian locale's numbers and with a name that holds the letter the
// recipe skips gap lines by: every column a number, every scan at its time, every gap found.
TEST_F(DocsRecipes, PandasReadsALogWithGapsIntoNumbers) {
    qputenv("LC_ALL", "ru_RU.UTF-8");
    const Finished finished =
        run({"-c", "0-2", "-f", "64", "-n", "40", "--name", "1:Печь", "--scale", "2:50:1:°C"});
    qunsetenv("LC_ALL");
    ASSERT_EQ(finished.status, 3) << finished.err.constData();
    ASSERT_TRUE(
        lines(QStringLiteral("Log.csv")).contains(QStringLiteral("Пропущено сканов;5;с (с);0,15625")));

    const QStringList out = python(docsRecipe(QStringLiteral("### Reading the CSV form in pandas")) +
                                   QStringLiteral("print(';'.join(map(str, log.dtypes)))\n"
                                                  "print(';'.join(log.columns))\n"
                                                  "print(';'.join(map(str, gap_after)))\n"
                                                  "for row in log.itertuples(index=False):\n"
                                                  "    print(';'.join(map(repr, row)))\n"));
    ASSERT_EQ(out.size(), 3 + 33) << out.join(u'\n').toStdString();
    EXPECT_EQ(out[0], QStringLiteral("float64;float64;float64;float64"));
    EXPECT_EQ(out[1], QStringLiteral(
                          "Время (с);Канал 0 [±10 V] (В);Канал 1 «Печь» [±10 V] (В);Канал 2 [±10 V] (°C)"));
    EXPECT_EQ(out[2], QStringLiteral("9;24"));
    const std::vector<int> scans = writtenScans();
    for (std::size_t row = 0; row < scans.size(); ++row) {
        // Channel 0 reads its own time in volts, channel 1 2.5 V, channel 2 -1.25 V scaled.
        const QStringList values = out[qsizetype(3 + row)].split(u';');
        ASSERT_EQ(values.size(), 4) << row;
        EXPECT_EQ(values[0].toDouble(), scans[row] / 64.0) << row;
        EXPECT_EQ(values[1].toDouble(), double(float(scans[row] / 64.0))) << row;
        EXPECT_EQ(values[2].toDouble(), 2.5) << row;
        EXPECT_EQ(values[3].toDouble(), -61.5) << row;
    }
}

// The copy of a WAV log that the docs make, read by sigrok-cli: every frame, a lost scan as nan.
TEST_F(DocsRecipes, SigrokReadsTheWavCopy) {
    if (!QFileInfo(QStringLiteral(KESTROVA_SIGROK_CLI)).isExecutable())
        SKIP_OR_FAIL_WITHOUT_SERVICE("no sigrok-cli (Debian's sigrok-cli)");
    const Finished finished = run({"-c", "0-2", "-f", "64", "-n", "40", "-o", "Log.wav"});
    ASSERT_EQ(finished.status, 3) << finished.err.constData();
    python(docsRecipe(QStringLiteral("### A copy for sigrok and PulseView")));

    QProcess sigrok;
    sigrok.setWorkingDirectory(work.path());
    sigrok.start(QStringLiteral(KESTROVA_SIGROK_CLI), {"-I", "wav", "-i", "Log-sigrok.wav", "-O", "csv"});
    ASSERT_TRUE(sigrok.waitForFinished(60000));
    ASSERT_EQ(sigrok.exitCode(), 0) << sigrok.readAllStandardError().constData();
    QStringList frames;
    for (const QString& line : QString::fromUtf8(sigrok.readAllStandardOutput()).split(u'\n'))
        if (!line.isEmpty() && (line[0].isDigit() || line.startsWith(u'-') || line.startsWith(u'n')))
            frames.append(line);
    ASSERT_EQ(frames.size(), 40) << frames.join(u'\n').toStdString();
    const std::vector<int> written = writtenScans();
    for (int scan = 0; scan < 40; ++scan) {
        const QStringList values = frames[scan].split(u',');
        ASSERT_EQ(values.size(), 3) << scan;
        if (std::find(written.begin(), written.end(), scan) == written.end()) {
            EXPECT_EQ(frames[scan], QStringLiteral("nan,nan,nan")) << scan;
            continue;
        }
        // sigrok writes six significant digits.
        EXPECT_NEAR(values[0].toDouble(), scan / 64.0, 1e-6) << scan;
        EXPECT_EQ(values[1].toDouble(), 2.5) << scan;
        EXPECT_EQ(values[2].toDouble(), -1.25) << scan;
    }
}

} // namespace
} // namespace kestrova::logger::testing
