// HTTP requests for the sync: libcurl, known only here. TLS is verified against the system's
// certificate store; plain http goes only to loopback addresses unless the caller allows it.
// Redirects are not followed: the caller decides where a Location may lead. Credentials are
// handed to libcurl in memory, never on a command line or in a log.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The largest answer taken; a longer one fails as cut.
constexpr std::size_t MaxHttpAnswerBytes = 64u * 1024 * 1024;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::string body;
};

struct HttpAnswer {
    long status = 0;     // 0: no answer (error says why)
    std::string error;   // the transfer's failure, empty when an answer came whole
    std::map<std::string, std::string> headers;  // names in lower case, the last one kept
    std::string body;
    std::string header(const std::string& lowerName) const
    {
        const auto found = headers.find(lowerName);
        return found == headers.end() ? std::string() : found->second;
    }
};

struct HttpOptions {
    std::string user, password;
    long timeoutSeconds = 30;    // connecting, and any stall of the transfer (the whole
                                 // request: four times as long)
    bool allowPlainHttp = false; // http:// to a host that is not a loopback address
};

// Whether url's host is a loopback address: 127.0.0.0/8, ::1 or localhost.
bool loopbackUrl(const std::string& url);
// The scheme, host and port of url ("https://example.org:8443"), empty when it does not parse.
std::string urlOrigin(const std::string& url);
// href resolved against base (an absolute URL, an absolute path or a relative one).
std::string resolveUrl(const std::string& base, const std::string& href);

// One connection kept open across requests, as a sync makes many to one server.
class HttpSession {
public:
    explicit HttpSession(HttpOptions options);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    HttpAnswer perform(const HttpRequest& request);
    // Requests sent so far.
    std::size_t requests() const { return requests_; }

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    HttpOptions options_;
    std::size_t requests_ = 0;
};
