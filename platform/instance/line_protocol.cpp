// Writing and reading the instance channel's lines.
#include "platform/instance/line_protocol.h"

namespace pminst {

namespace {

// A verb is one or more of a-z, 0-9 and '-', so it can hold no blank, backslash or line end, and
// requestLine() can write it unescaped.
bool isVerb(std::string_view verb)
{
    if (verb.empty())
        return false;
    for (char c : verb)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

// The word before the first blank and the rest after it (empty without a blank).
std::pair<std::string_view, std::string_view> splitAtBlank(std::string_view line)
{
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {line, {}};
    // Only the first blank divides: "add a b" gives "add" and "a b". A leading blank gives an
    // empty first word, which both parsers refuse.
    return {line.substr(0, blank), line.substr(blank + 1)};
}

}  // namespace

std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The backslash is doubled so that a backslash followed by 'n' in the text stays distinct
        // from an escaped line end.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> unescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Moves on to the escaped character; a backslash that ends the text has none, so the whole
        // text is refused.
        if (++i == text.size())
            return std::nullopt;
        if (text[i] == '\\')
            out += '\\';
        else if (text[i] == 'n')
            out += '\n';
        else
            return std::nullopt;
    }
    return out;
}

std::optional<std::string> requestLine(std::string_view request)
{
    auto [verb, argument] = splitAtBlank(request);
    if (!isVerb(verb))
        return std::nullopt;
    std::string line(verb);
    // Compares sizes rather than testing the argument, so "list " keeps its blank; parseRequest()
    // reads an empty argument with or without it.
    if (request.size() > verb.size())
        line += " " + escapeText(argument);
    return line + "\n";
}

std::optional<Request> parseRequest(std::string_view line)
{
    auto [verb, argument] = splitAtBlank(line);
    if (!isVerb(verb))
        return std::nullopt;
    std::optional<std::string> text = unescapeText(argument);
    if (!text)
        return std::nullopt;
    return Request{std::string(verb), *text};
}

std::string answerLine(bool ok, std::string_view text)
{
    std::string line = ok ? "ok" : "error";
    // Empty text leaves a bare "ok" or "error", which parseAnswer() reads back as empty text.
    if (!text.empty())
        line += " " + escapeText(text);
    return line + "\n";
}

std::optional<Answer> parseAnswer(std::string_view line)
{
    auto [word, rest] = splitAtBlank(line);
    // The whole word must match, case included: "OK" and "okay" are no answers.
    if (word != "ok" && word != "error")
        return std::nullopt;
    std::optional<std::string> text = unescapeText(rest);
    if (!text)
        return std::nullopt;
    return Answer{word == "ok", *text};
}

}  // namespace pminst
