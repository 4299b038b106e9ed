#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace kestrova::testing {

struct ShellLineRun {
    int status = -1; // -1: it did not end within 20 s
    QByteArray out;
    QByteArray err;
};

// Runs `line` with bash, "$P" naming `program`, so that the line can close or redirect the
// program's standard streams as a user's shell would.
inline ShellLineRun runShellLine(const char* line, const QString& program) {
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("P"), program);
    bash.setProcessEnvironment(environment);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromUtf8(line)});
    if (!bash.waitForFinished(20000)) {
        bash.kill();
        bash.waitForFinished();
        return {};
    }
    return {bash.exitCode(), bash.readAllStandardOutput(), bash.readAllStandardError()};
}

} // namespace kestrova::testing
