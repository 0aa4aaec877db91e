// The lines of the instance channel (pm_instance.h): a request "VERB [ARGUMENT]", an answer
// "ok|error [TEXT]", with backslashes and line ends escaped inside ARGUMENT and TEXT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pminst {

std::string escapeText(std::string_view text);
// Empty for a line with an escape other than "\\" and "\n".
std::optional<std::string> unescapeText(std::string_view text);

struct Request {
    std::string verb;
    std::string argument;
};

// "VERB ARGUMENT" as a caller writes it (unescaped; the argument is everything after the first
// blank) into the line sent, line end included; empty for a verb that is not one.
std::optional<std::string> requestLine(std::string_view request);
// A received line without its line end; empty for one that is no request.
std::optional<Request> parseRequest(std::string_view line);

struct Answer {
    bool ok = false;
    std::string text;
};
std::string answerLine(bool ok, std::string_view text);
// A received line without its line end; empty for one that is no answer.
std::optional<Answer> parseAnswer(std::string_view line);

}  // namespace pminst
