#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kestrova::testing {

// A program run in a process of its own, named and started by bytes, so that a folder whose
// name is not UTF-8 reaches it unchanged (QProcess would turn such bytes into U+FFFD). Its
// standard output is read line by line; its standard error goes to a file.
class ChildProgram {
public:
    ChildProgram() = default;
    ~ChildProgram() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Starts `program` with `arguments` in `folder`, the environment as it is plus `environment`
    // ("NAME=value" each).
    bool start(const QByteArray& program, const QByteArrayList& arguments, const QByteArray& folder,
               const QByteArray& errorFile, const QByteArrayList& environment = {}) {
        // Everything the child needs is made before the fork: after it, only calls that are
        // safe in a copy of a process with threads.
        QByteArrayList variables = environment;
        const auto nameOf = [](const QByteArray& variable) {
            return variable.left(variable.indexOf('=') + 1);
        };
        for (char** variable = environ; *variable; ++variable) {
            const QByteArray inherited(*variable);
            if (std::none_of(environment.begin(), environment.end(),
                             [&](const QByteArray& extra) { return nameOf(extra) == nameOf(inherited); }))
                variables.append(inherited);
        }
        std::vector<char*> envp;
        for (QByteArray& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        QByteArrayList words{program};
        words.append(arguments);
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            ::dup2(pipe[1], STDOUT_FILENO);
            const int error = ::open(errorFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(error, STDERR_FILENO);
            if (::chdir(folder.constData()) != 0)
                ::_exit(126);
            ::execve(program.constData(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(pipe[1]);
        output_ = pipe[0];
        return true;
    }

    pid_t pid() const { return pid_; }

    // The next line of standard output without its line end; nothing when none came in time
    // or the output ended.
    std::optional<QByteArray> readLine(int milliseconds = 10000) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (const qsizetype end = buffer_.indexOf('\n'); end >= 0) {
                QByteArray line = buffer_.first(end);
                buffer_.remove(0, end + 1);
                return line;
            }
            const qint64 left = milliseconds - waited.elapsed();
            pollfd ready{output_, POLLIN, 0};
            if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            buffer_.append(chunk, n);
        }
    }

    // Reads lines until one starts with `prefix`; that line, or nothing.
    std::optional<QByteArray> waitForLine(const QByteArray& prefix, int milliseconds = 10000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds) {
            const std::optional<QByteArray> line =
                readLine(static_cast<int>(milliseconds - waited.elapsed()));
            if (!line)
                return std::nullopt;
            seen_.append(*line);
            if (line->startsWith(prefix))
                return line;
        }
        return std::nullopt;
    }

    // Every line read so far.
    const QByteArrayList& lines() const { return seen_; }

    bool signal(int signalNumber) const { return ::kill(pid_, signalNumber) == 0; }

    // The wait status once the program ended within the time; nothing otherwise.
    std::optional<int> waitForEnd(int milliseconds = 10000) {
        QElapsedTimer waited;
        waited.start();
        while (!status_ && waited.elapsed() < milliseconds) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                ::usleep(10000);
        }
        return status_;
    }

    // What is left on standard output after the end, line by line.
    QByteArrayList remainingLines() {
        while (const std::optional<QByteArray> line = readLine(1000))
            seen_.append(*line);
        return seen_;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    QByteArray buffer_;
    QByteArrayList seen_;
    std::optional<int> status_;
};

} // namespace kestrova::testing
