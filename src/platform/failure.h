#pragma once

#include <QString>
#include <cstdint>
#include <exception>

namespace kestrova {

// An unexpected failure, as the classic runtime numbers them. Every procedure's trap turns
// one of these into a failure report; the numbers 9, 53 and 32755 are also tested by callers.
class Failure : public std::exception {
public:
    static constexpr std::int32_t Overflow = 6;
    static constexpr std::int32_t OutOfMemory = 7;
    static constexpr std::int32_t SubscriptOutOfRange = 9;
    static constexpr std::int32_t TypeMismatch = 13;
    static constexpr std::int32_t InternalError = 51;
    static constexpr std::int32_t BadFileNameOrNumber = 52;
    static constexpr std::int32_t DllLoadError = 48;
    static constexpr std::int32_t FileNotFound = 53;
    static constexpr std::int32_t DiskFull = 61;
    static constexpr std::int32_t TooManyFiles = 67;
    static constexpr std::int32_t PathFileAccessError = 75;
    static constexpr std::int32_t PathNotFound = 76;
    static constexpr std::int32_t InvalidPropertyValue = 380;
    static constexpr std::int32_t MissingDllEntryPoint = 453;
    static constexpr std::int32_t PrinterError = 482;
    static constexpr std::int32_t Cancelled = 32755;

    Failure(std::int32_t number, QString description)
        : number_(number), description_(std::move(description)) {}

    std::int32_t number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return "kestrova::Failure"; }

    static Failure overflow() { return {Overflow, QStringLiteral("Overflow")}; }
    static Failure outOfMemory() { return {OutOfMemory, QStringLiteral("Out of memory")}; }
    static Failure subscriptOutOfRange() {
        return {SubscriptOutOfRange, QStringLiteral("Subscript out of range")};
    }
    static Failure typeMismatch() { return {TypeMismatch, QStringLiteral("Type mismatch")}; }
    static Failure internalError() { return {InternalError, QStringLiteral("Internal error")}; }
    // Writing through a file number that was never opened, as after a failed open.
    static Failure badFileNameOrNumber() {
        return {BadFileNameOrNumber, QStringLiteral("Bad file name or number")};
    }
    // A driver library that is there but cannot serve, e.g. one of another interface version.
    static Failure dllLoadError(const QString& detail) {
        return {DllLoadError, QStringLiteral("Error in loading DLL: ") + detail};
    }
    static Failure fileNotFound(const QString& what) {
        return {FileNotFound, QStringLiteral("File not found: ") + what};
    }
    static Failure diskFull() { return {DiskFull, QStringLiteral("Disk full")}; }
    // No file number left for a new file.
    static Failure tooManyFiles() { return {TooManyFiles, QStringLiteral("Too many files")}; }
    static Failure pathFileAccessError(const QString& detail) {
        return {PathFileAccessError, QStringLiteral("Path/File access error: ") + detail};
    }
    static Failure pathNotFound(const QString& what) {
        return {PathNotFound, QStringLiteral("Path not found: ") + what};
    }
    static Failure invalidPropertyValue() {
        return {InvalidPropertyValue, QStringLiteral("Invalid property value")};
    }
    static Failure missingDllEntryPoint(const QString& operation) {
        return {MissingDllEntryPoint, QStringLiteral("Specified DLL function not found: ") + operation};
    }
    static Failure printerError() { return {PrinterError, QStringLiteral("Printer error")}; }
    static Failure cancelled() { return {Cancelled, QStringLiteral("Cancel was selected.")}; }

private:
    std::int32_t number_;
    QString description_;
};

} // namespace kestrova
