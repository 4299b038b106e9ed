#include "stamped_result_output.h"

namespace kestrova::bench {
namespace {

class StampedFile final : public OutputFile {
public:
    StampedFile(std::unique_ptr<OutputFile> file, std::vector<StampedResultOutput::Clock::time_point>& times)
        : file_(std::move(file)), times_(times) {}

    void writeLine(const QString& text) override {
        file_->writeLine(text);
        times_.push_back(StampedResultOutput::Clock::now());
    }
    bool isLinked() const override { return file_->isLinked(); }
    void close() override { file_->close(); }

private:
    std::unique_ptr<OutputFile> file_;
    std::vector<StampedResultOutput::Clock::time_point>& times_;
};

} // namespace

std::unique_ptr<OutputFile> StampedResultOutput::create(const QString& path) {
    // Room for an hour at 10 readings per second, so no reallocation falls inside a tick.
    lineTimes_.reserve(36000);
    return std::make_unique<StampedFile>(files_.create(path), lineTimes_);
}

} // namespace kestrova::bench
