#include "program_fixture.h"

#include <QFile>
#include <QProcessEnvironment>

namespace kestrova::logger::testing {
namespace {

using ReadBlocks = LogProgram;

// The stand-in's trace counts the reads: at 10,000 scans/s for half a second they come at the
// ticks of the 50 ms write clock, one or two at each, not one per scan or per few that arrived.
TEST_F(ReadBlocks, ComeAtTheTicksOfThe50MsWriteClock) {
    configure(rampBoard());
    const QString trace = workFile(QStringLiteral("trace.txt"));
    QProcess log;
    prepare(log);
    QProcessEnvironment environment = log.processEnvironment();
    environment.insert(QStringLiteral("ADSAPI_SIM_TRACE"), trace);
    log.setProcessEnvironment(environment);
    log.start(QStringLiteral(KESTROVA_LOG_PROGRAM),
              {"-c", "0-3", "-f", "10000", "-n", "5000", "-o", "f.csv"});
    const Finished finished = collect(log, 30);
    ASSERT_EQ(finished.status, 0) << finished.err.constData();
    EXPECT_TRUE(finished.err.contains("10000 скан/с по часам платы")) << "the summary names the pacing";
    EXPECT_EQ(lines(QStringLiteral("f.csv")).size(), 5 + 5000);
    QFile calls(trace);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const qsizetype reads = calls.readAll().count("KST_StreamRead ");
    EXPECT_GE(reads, 9);
    EXPECT_LE(reads, 22);
}

} // namespace
} // namespace kestrova::logger::testing
