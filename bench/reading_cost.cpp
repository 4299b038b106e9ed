// What one logged reading costs: a tick of the measurement window's read timer, handled as the
// program handles it, with the driver call through the loaded stand-in, the formatting, the stop
// test, one line handed to the operating system and the display; two of its parts alone; next
// to a bare write(2) of a line of the same length to a file in the same folder.
#include "core/shared_state.h"
#include "driver/adsapi.h"
#include "measurement_session.h"
#include "platform/number_text.h"
#include "run_window/result_file.h"
#include "support/user_steps.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::unique_ptr<kestrova::bench::MeasurementSession> session;
std::size_t lineLength = 0;

void loggedReading(benchmark::State& state) {
    kestrova::RunForm& form = *session->runForm();
    const long long before = session->counted();
    for (auto _ : state)
        kestrova::testing::readTimerTick(form);
    if (session->counted() - before != static_cast<long long>(state.iterations()))
        state.SkipWithError("a reading was not logged");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Part of a logged reading alone: DRV_GetAddress and DRV_AIVoltageIn through the loaded library.
void driverReading(benchmark::State& state) {
    kestrova::AppContext& context = session->context();
    kestrova::adsapi::VoltageReadRequest request = context.state.voltageReadRequest;
    float reading = 0;
    for (auto _ : state) {
        request.voltage = context.driver.addressOf(reading);
        benchmark::DoNotOptimize(context.driver.aiVoltageIn(context.state.activeDeviceHandle, &request));
    }
}

// Part of a logged reading alone: the reading text and the time field made, the line written into the
// measurement's open result file and handed to the operating system.
void loggedLine(benchmark::State& state) {
    kestrova::AppContext& context = session->context();
    kestrova::ResultFile& resultFile = session->runForm()->resultFile();
    std::int64_t milliseconds = 0;
    for (auto _ : state) {
        milliseconds += 100;
        resultFile.appendLine(
            milliseconds,
            kestrova::numbers::formatReading(1.25f, context.state.readingFormat, context.platform.regional));
    }
}

void bareWriteLine(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(session->programFile(QStringLiteral("bare-write.csv")));
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        state.SkipWithError("cannot create the file");
        return;
    }
    const std::string line = std::string(lineLength - 2, '7') + "\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(::write(descriptor, line.data(), line.size()));
    ::close(descriptor);
}

} // namespace

BENCHMARK(loggedReading);
BENCHMARK(driverReading);
BENCHMARK(loggedLine);
BENCHMARK(bareWriteLine);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    session = std::make_unique<kestrova::bench::MeasurementSession>();
    // The program's designed fields: 9 decimals; far more readings than the benchmark takes.
    if (!session->start(10, 1'000'000'000'000LL, 9))
        return 1;
    // A typical line of this measurement, for the bare write: the mean of the first thousand.
    const QString path = session->runForm()->resultFilePath();
    for (int i = 0; i < 1000; ++i)
        kestrova::testing::readTimerTick(*session->runForm());
    lineLength = static_cast<std::size_t>(QFile(path).size() / 1000);
    benchmark::AddCustomContext("logged line length", std::to_string(lineLength) + " bytes with CR LF");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session.reset();
    return 0;
}
