/*
 * Carries one measurement's output from the choice of a name to the closing of the file. setName()
 * must come before create(), which opens path_; appendLine() then works until close(). Outside
 * that span file_ is null, and appendLine(), wasRemoved() and close() test for that.
 */
#include "result_file.h"

#include "platform/file_names.h"
#include "platform/file_system.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "platform/result_output.h"

#include <QDir>

namespace kestrova {

ResultFile::ResultFile(Platform& platform) : platform_(platform) {}

ResultFile::~ResultFile() = default;

bool ResultFile::nameTaken(const QString& name) const {
    return platform_.files.holdsNonFolder(platform_.programFile(name));
}

void ResultFile::setName(const QString& name) {
    path_ = platform_.programFile(name);
}

void ResultFile::takeFreeFileNumber() const {
    if (!platform_.files.hasFreeFileNumber())
        throw Failure::tooManyFiles();
}

void ResultFile::create() {
    file_ = platform_.resultOutput.create(path_);
}

void ResultFile::appendLine(std::int64_t milliseconds, const QString& readingText) {
    if (!file_)
        throw Failure::badFileNameOrNumber();
    file_->writeLine(numbers::formatSeconds(milliseconds, platform_.regional) + u';' + readingText);
}

QString ResultFile::savedMessage() const {
    return QStringLiteral("Измерения сохранены в файле ") +
           file_names::readable(QDir::toNativeSeparators(path_)) + u'.';
}

bool ResultFile::wasRemoved() const {
    // With no open file the answer is false, so the question has to come before close().
    return file_ && !file_->isLinked();
}

std::optional<Failure> ResultFile::close() {
    // Moving the pointer out first empties file_ whatever the close does; the object is destroyed
    // on return, and a second call finds nothing to close.
    const std::unique_ptr<OutputFile> file = std::move(file_);
    if (!file)
        return std::nullopt;
    try {
        file->close();
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

void ResultFile::replaceFileForTest(std::unique_ptr<OutputFile> file) {
    file_ = std::move(file);
}

} // namespace kestrova
