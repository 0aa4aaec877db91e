// Where the journals of in-place saves live, and how one is stored and checked.
#include "model/save_journal.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::string_view Magic = "Nudgelet journal 1 ";
// The header line: Magic, the two lengths and the checksum, each followed by one character.
constexpr std::size_t LongestHeader = Magic.size() + 2 * 21 + 9;

// CRC-32 (the polynomial of zlib and PNG), enough to tell a journal cut short or damaged.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::string_view first, std::string_view second)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::string_view part : {first, second}) {
        for (const char c : part)
            crc = CrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// A number of the header line followed by the character end; advances text past both.
template <typename Number>
bool readField(std::string_view& text, Number& value, char end, int base = 10)
{
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || next == text.data() || next == text.data() + text.size() ||
        *next != end)
        return false;
    text.remove_prefix(static_cast<std::size_t>(next - text.data()) + 1);
    return true;
}

bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

}  // namespace

std::optional<std::string> journalFolder()
{
    // A relative XDG_STATE_HOME is ignored, as the XDG folders are meant to be absolute.
    if (const char* state = std::getenv("XDG_STATE_HOME"); isAbsolute(state))
        return std::string(state) + "/nudgelet";
    if (const char* home = std::getenv("HOME"); isAbsolute(home))
        return std::string(home) + "/.local/state/nudgelet";
    return std::nullopt;
}

std::string journalName(dev_t device, ino_t inode)
{
    return "save-" + std::to_string(device) + "-" + std::to_string(inode) + ".journal";
}

std::string encodeJournal(std::string_view path, std::string_view contents)
{
    char checksum[9];
    std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(crc32(path, contents)));
    std::string bytes(Magic);
    bytes +=
        std::to_string(path.size()) + " " + std::to_string(contents.size()) + " " + checksum + "\n";
    bytes += path;
    bytes += contents;
    return bytes;
}

std::optional<Journal> decodeJournal(std::string_view bytes)
{
    const std::size_t lineEnd = bytes.substr(0, LongestHeader).find('\n');
    if (!bytes.starts_with(Magic) || lineEnd == std::string_view::npos)
        return std::nullopt;
    std::string_view fields = bytes.substr(Magic.size(), lineEnd + 1 - Magic.size());
    std::size_t pathLength = 0;
    std::size_t contentsLength = 0;
    std::uint32_t checksum = 0;
    if (!readField(fields, pathLength, ' ') || !readField(fields, contentsLength, ' ') ||
        !readField(fields, checksum, '\n', 16) || !fields.empty())
        return std::nullopt;
    const std::string_view body = bytes.substr(lineEnd + 1);
    if (pathLength > body.size() || body.size() - pathLength != contentsLength)
        return std::nullopt;
    const std::string_view path = body.substr(0, pathLength);
    const std::string_view contents = body.substr(pathLength);
    if (crc32(path, contents) != checksum)
        return std::nullopt;
    return Journal{std::string(path), std::string(contents)};
}
