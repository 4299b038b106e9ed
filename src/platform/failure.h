#pragma once

#include <QString>
#include <cstdint>
#include <exception>

namespace kestrova {

// An unexpected failure, as the classic runtime numbers them. Every procedure's trap turns
// one of these into a failure report; the numbers 9, 53 and 32755 are also tested by callers.
class Failure : public std::exception {
public:
    Failure(std::int32_t number, QString description)
        : number_(number), description_(std::move(description)) {}

    std::int32_t number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return "kestrova::Failure"; }

    static Failure overflow() { return {6, QStringLiteral("Overflow")}; }
    static Failure outOfMemory() { return {7, QStringLiteral("Out of memory")}; }
    static Failure subscriptOutOfRange() { return {9, QStringLiteral("Subscript out of range")}; }
    static Failure typeMismatch() { return {13, QStringLiteral("Type mismatch")}; }
    static Failure internalError() { return {51, QStringLiteral("Internal error")}; }
    static Failure fileNotFound(const QString& what) {
        return {53, QStringLiteral("File not found: ") + what};
    }
    static Failure diskFull() { return {61, QStringLiteral("Disk full")}; }
    static Failure pathFileAccessError(const QString& detail) {
        return {75, QStringLiteral("Path/File access error: ") + detail};
    }
    static Failure invalidPropertyValue() { return {380, QStringLiteral("Invalid property value")}; }
    static Failure missingDllEntryPoint(const QString& operation) {
        return {453, QStringLiteral("Specified DLL function not found: ") + operation};
    }
    static Failure cancelled() { return {32755, QStringLiteral("Cancel was selected.")}; }

    static constexpr std::int32_t SubscriptOutOfRange = 9;
    static constexpr std::int32_t FileNotFound = 53;
    static constexpr std::int32_t Cancelled = 32755;

private:
    std::int32_t number_;
    QString description_;
};

} // namespace kestrova
