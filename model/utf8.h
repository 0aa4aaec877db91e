// Counting and cutting UTF-8 texts by characters, never inside one: event names and the lines
// of the calendar file are counted in characters wherever they are limited.
#pragma once

#include <cstddef>
#include <string_view>

// Whether c begins a character (is no continuation byte).
constexpr bool startsCharacter(unsigned char c)
{
    return (c & 0xC0) != 0x80;
}

constexpr std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += startsCharacter(static_cast<unsigned char>(c));
    return count;
}

// The first count characters of text.
constexpr std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsCharacter(static_cast<unsigned char>(text[i]))) {
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}
