/*
 * Carries the log text in a chunk of its own inside a WAV file. One function hands the text to
 * libsndfile, one reads it back through libsndfile, and one walks raw header bytes to confirm that
 * the text arrived. All three go by the same chunk id.
 */
#include "log_chunk.h"

#include "log_format/log_vocabulary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kestrova::sound_file {
namespace {

SF_CHUNK_INFO chunkOfOurs() {
    SF_CHUNK_INFO chunk{};
    std::memcpy(chunk.id, log_format::WavChunkId, sizeof log_format::WavChunkId);
    // The size leaves out the id's terminating zero, which the copy above takes along.
    chunk.id_size = sizeof log_format::WavChunkId - 1;
    return chunk;
}

} // namespace

int setLogChunk(SNDFILE* sound, QByteArray& text) {
    SF_CHUNK_INFO chunk = chunkOfOurs();
    chunk.datalen = static_cast<unsigned>(text.size());
    chunk.data = text.data();
    return sf_set_chunk(sound, &chunk);
}

std::optional<std::string> readLogChunk(SNDFILE* sound, std::size_t largest, sf_count_t fileLength) {
    SF_CHUNK_INFO chunk = chunkOfOurs();
    SF_CHUNK_ITERATOR* found = sf_get_chunk_iterator(sound, &chunk);
    if (!found || sf_get_chunk_size(found, &chunk) != SF_ERR_NO_ERROR || chunk.datalen == 0 ||
        chunk.datalen > largest)
        return std::nullopt;
    // A chunk claiming 4000 bytes in a file of 1500 gets a buffer of 1500; a negative file length
    // counts as 0.
    chunk.datalen =
        static_cast<unsigned>(std::min<sf_count_t>(chunk.datalen, std::max<sf_count_t>(fileLength, 0)));
    std::string text(chunk.datalen, '\0');
    chunk.data = text.data();
    if (sf_get_chunk_data(found, &chunk) != SF_ERR_NO_ERROR)
        return std::nullopt;
    return text;
}

bool holdsLogChunk(std::string_view bytes, const QByteArray& text) {
    constexpr std::size_t ChunkHead = 8;
    // The first chunk follows the 12 bytes of RIFF id, size and WAVE id.
    for (std::size_t at = 12; at + ChunkHead <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, sizeof size); // little-endian, as the machine
        if (id == log_format::WavChunkId) {
            const std::string_view payload = bytes.substr(at + ChunkHead);
            const auto length = static_cast<std::size_t>(text.size());
            // A text of 10 bytes fits sizes 10 to 13, the surplus all zeros. Testing size >=
            // length first keeps the unsigned subtraction from wrapping.
            return size >= length && size - length < 4 && payload.size() >= size &&
                   payload.substr(0, length) == std::string_view(text.constData(), length) &&
                   payload.substr(length, size - length).find_first_not_of('\0') == std::string_view::npos;
        }
        if (id == "data")
            return false;
        // Chunks start at even offsets: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += ChunkHead + size + size % 2;
    }
    return false;
}

} // namespace kestrova::sound_file
