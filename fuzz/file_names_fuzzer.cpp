// The program's lossless file names on arbitrary bytes.
//
// What must hold, for every byte string b:
// - encode(decode(b)) == b: two folders whose names differ in any byte stay two, whatever
//   characters the bytes hold (U+FEFF, U+FFFE, noncharacters, lone bytes, cut sequences);
// - decode(b) is the text a strict UTF-8 decoder gives wherever b is valid UTF-8: such a name
//   reads as its characters, not as kept bytes;
// - a name made in the program and joined on (a result file's) comes back too;
// - readable(decode(b)) has one character for each character of decode(b).
#include "platform/file_names.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace file_names = kestrova::file_names;

namespace {

void require(bool condition, const char* what, const QByteArray& bytes) {
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s\nbytes: %s\n", what, bytes.toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = file_names::decode(bytes);
    require(file_names::encode(name) == bytes, "encode(decode(b)) == b", bytes);
    require(file_names::encode(name + QStringLiteral("/Result_1.csv")) == bytes + "/Result_1.csv",
            "a joined name comes back", bytes);

    QStringDecoder strict(QStringDecoder::Utf8,
                          QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString text = strict(bytes);
    if (!strict.hasError())
        require(name == text, "valid UTF-8 reads as its characters", bytes);

    require(file_names::readable(name).size() == name.size(), "readable keeps one character each", bytes);
    return 0;
}
