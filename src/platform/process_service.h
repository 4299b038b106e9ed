#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// Starts a separate program without waiting for it. The arguments reach the program one by
// one, never through a command interpreter, so blanks or quotes in a path change nothing.
class ProcessService {
public:
    enum class WindowMode { MinimisedActive };

    virtual ~ProcessService() = default;

    // False when the program could not be started; callers that do not care ignore it.
    virtual bool startDetached(const QString& program, const QStringList& arguments, WindowMode mode) = 0;
};

} // namespace kestrova
