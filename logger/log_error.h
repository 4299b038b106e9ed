#pragma once

#include <QString>
#include <exception>

namespace kestrova::logger {

// What ends kestrova-log before its time, with the one line that says so. A wrong command line
// (exit status 2) is told apart from a failure along the way (exit status 1).
class LogError : public std::exception {
public:
    enum class Kind { WrongCommandLine, Failure };

    LogError(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}

    static LogError wrong(QString message) { return {Kind::WrongCommandLine, std::move(message)}; }
    static LogError failure(QString message) { return {Kind::Failure, std::move(message)}; }

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return "kestrova::logger::LogError"; }

private:
    Kind kind_;
    QString message_;
};

} // namespace kestrova::logger
