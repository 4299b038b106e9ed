#pragma once

#include <QByteArray>
#include <optional>
#include <sndfile.h>
#include <string>
#include <string_view>

namespace kestrova::sound_file {

// Our chunk of the WAV form (log_format::WavChunkId), its text as log_format writes it, for the
// header that libsndfile writes next. libsndfile's error code, SF_ERR_NO_ERROR when it took it.
int setLogChunk(SNDFILE* sound, QByteArray& text);

// The text of our chunk in a file libsndfile opened; nullopt when the file has none, or one that
// claims more than `largest` bytes, which no header of ours is. At most `fileLength` bytes are
// read, whatever the chunk claims.
std::optional<std::string> readLogChunk(SNDFILE* sound, std::size_t largest, sf_count_t fileLength);

// Whether a WAV header, as libsndfile wrote it, holds our chunk with this text, padded with zeros
// to a multiple of four bytes. libsndfile drops a chunk that does not fit its header without a
// word, leaving only the chunk's size, so the writer checks what it wrote.
bool holdsLogChunk(std::string_view header, const QByteArray& text);

} // namespace kestrova::sound_file
