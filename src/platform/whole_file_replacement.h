#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace kestrova::whole_file {

// Writes the new content into the file it is handed; false when it could not.
using Writer = std::function<bool(QIODevice& file)>;

// Replaces the file at `path` whole: the content goes into a temporary beside it, every write
// checked, then the temporary is synced and renamed over the name, and the folder synced. A
// reader sees the old file or the new one, never a part. A failure leaves the old file as it
// was and removes the temporary; so does a second termination signal during the replacement
// (see TerminationSignals). An existing file keeps its mode, and its owner and group where the
// process may set them; a new one takes the mode the umask leaves.
//
// Refused, and left as it is: a symbolic link in the file's place (ELOOP), a folder (EISDIR)
// or another kind of file (EINVAL) there, a file with other hard links, which would keep the
// old content (EMLINK), a file or folder without its owner's write permission, as the
// platform's read-only attribute would (EACCES).
//
// Returns 0 when the new file is in place, else the errno of the step that failed (errorText
// says it to the user).
int replace(const QByteArray& path, const QByteArray& content);
int replace(const QByteArray& path, const Writer& write);
// The same for a path in the program's lossless file names.
int replace(const QString& path, const QByteArray& content);
int replace(const QString& path, const Writer& write);

// Reads the file that `replace` would replace, so that its content can be changed: 0 with the
// content (empty when there is no file yet), else the errno of the refusal as above.
int readReplaceable(const QByteArray& path, QByteArray& content);

// Removes the temporaries of replacements under way; safe in a signal handler. The program
// ends right after it.
void removeUnfinished() noexcept;

} // namespace kestrova::whole_file
