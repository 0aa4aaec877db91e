// HTTP through libcurl.
#include "net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// Carries out HTTP requests on a libcurl easy handle that each session keeps for its lifetime, and
// takes URLs apart with libcurl's own parser. A request is first checked for scheme and host, then
// all options are set anew and the transfer runs to its end within the call. Meanwhile two
// callbacks fill the answer with headers and body. Failures come back as text in the answer with
// status 0. This flag is shared by all sessions, so that libcurl's global start happens once.
std::once_flag curlStarted;

// The user pointer of both callbacks. It lives on the stack of perform, which is enough because
// the transfer ends before perform returns.
struct Collected {
    HttpAnswer* answer;
    bool tooLong = false;
};

// May be called many times for one answer, with a piece of the body each time. Returning a count
// other than the bytes offered makes libcurl abort the transfer.
size_t takeBody(char* data, size_t size, size_t count, void* user)
{
    auto* collected = static_cast<Collected*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body stays within the limit: exactly 64 MiB is taken, one
    // byte more is refused.
    if (collected->answer->body.size() + bytes > MaxHttpAnswerBytes) {
        collected->tooLong = true;
        return 0;
    }
    collected->answer->body.append(data, bytes);
    return bytes;
}

// Gets one header line per call, the status line and the closing blank line included, not
// null-terminated.
size_t takeHeader(char* data, size_t size, size_t count, void* user)
{
    auto* collected = static_cast<Collected*>(user);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        collected->answer->headers.clear();  // a new answer (after a 100 Continue)
        return bytes;
    }
    const std::size_t colon = line.find(':');
    // The blank line that ends the headers has no colon and is passed over here.
    if (colon == std::string::npos)
        return bytes;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::string value = line.substr(colon + 1);
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first);
    collected->answer->headers[name] = value;
    return bytes;
}

struct UrlParts {
    std::string scheme, host, port;
};

// Gives false when the URL does not parse or lacks a scheme or host. The port stays empty unless
// the URL spells one out, as no default is asked for.
bool splitUrl(const std::string& url, UrlParts& parts)
{
    CURLU* handle = curl_url();
    if (!handle)
        return false;
    bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    const struct {
        CURLUPart part;
        std::string* into;
    } wanted[] = {{CURLUPART_SCHEME, &parts.scheme}, {CURLUPART_HOST, &parts.host},
                  {CURLUPART_PORT, &parts.port}};
    for (const auto& w : wanted) {
        char* text = nullptr;
        if (ok && curl_url_get(handle, w.part, &text, 0) == CURLUE_OK && text)
            *w.into = text;
        // The text belongs to the caller of curl_url_get; freeing null is allowed, so a missing
        // part needs no special case.
        curl_free(text);
    }
    curl_url_cleanup(handle);
    return ok && !parts.scheme.empty() && !parts.host.empty();
}

}  // namespace

// Judges the host as written, without a name lookup; a URL that does not parse counts as not
// loopback.
bool loopbackUrl(const std::string& url)
{
    UrlParts parts;
    if (!splitUrl(url, parts))
        return false;
    std::string host = parts.host;
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8 written as four decimal numbers.
    unsigned a, b, c, d;
    char end;
    return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) == 4 && a == 127 &&
           b < 256 && c < 256 && d < 256;
}

std::string urlOrigin(const std::string& url)
{
    UrlParts parts;
    if (!splitUrl(url, parts))
        return {};
    return parts.scheme + "://" + parts.host + (parts.port.empty() ? "" : ":" + parts.port);
}

std::string resolveUrl(const std::string& base, const std::string& href)
{
    CURLU* handle = curl_url();
    if (!handle)
        return href;
    std::string out = href;
    char* text = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(handle, CURLUPART_URL, href.c_str(), 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text)
        out = text;
    curl_free(text);
    curl_url_cleanup(handle);
    return out;
}

struct HttpSession::Handle {
    CURL* curl = nullptr;
};

HttpSession::HttpSession(HttpOptions options)
    : handle_(std::make_unique<Handle>()), options_(std::move(options))
{
    // Must come before the first easy handle is made; call_once keeps sessions created on several
    // threads from starting libcurl twice.
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_->curl = curl_easy_init();
}

HttpSession::~HttpSession()
{
    if (handle_->curl)
        curl_easy_cleanup(handle_->curl);
}

HttpAnswer HttpSession::perform(const HttpRequest& request)
{
    HttpAnswer answer;
    CURL* curl = handle_->curl;
    if (!curl) {
        answer.error = "the network library cannot start";
        return answer;
    }
    UrlParts parts;
    if (!splitUrl(request.url, parts) || (parts.scheme != "http" && parts.scheme != "https")) {
        answer.error = "not an http or https address: " + request.url;
        return answer;
    }
    // Refused before anything is sent, and before the request is counted.
    if (parts.scheme == "http" && !options_.allowPlainHttp && !loopbackUrl(request.url)) {
        answer.error = "plain http is refused for " + parts.host +
                       " (the password would travel unencrypted); use https, or allow it "
                       "with allow-http=yes in the sync configuration";
        return answer;
    }
    ++requests_;
    // Clears the options of the previous request, such as NOBODY after a HEAD, but keeps open
    // connections for reuse.
    curl_easy_reset(curl);
    Collected collected{&answer};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options_.timeoutSeconds);
    // A transfer that stalls for the timeout fails; a slow but moving one goes on.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.timeoutSeconds);
    // The speed counts the request's own upload for a few seconds: a server that never
    // answers is also ended by a bound on the whole request.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options_.timeoutSeconds * 4);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Nudgelet/1.00");
    if (!options_.user.empty()) {
        // Basic, sent with the first request: asking for the methods first would double
        // every request. Over anything but loopback it travels only inside TLS.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, options_.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, options_.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // CUSTOMREQUEST changes just the method word; without NOBODY libcurl would wait for a body
    // that a HEAD answer does not have.
    if (request.method == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // A PUT goes this way even when empty, so that it still states a length of 0. libcurl does not
    // copy the body, so the request must outlive the transfer; the explicit size lets it contain
    // zero bytes.
    if (!request.body.empty() || request.method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // An empty value removes the Expect header that libcurl may add to larger uploads, which would
    // hold back the body for a 100 Continue.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, takeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, takeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collected);
    char message[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode result = curl_easy_perform(curl);
    // libcurl uses the list without copying it, so it can be freed only once the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // Tested first, because the refusal in takeBody also makes the result a write error, whose
    // message would hide the reason. An HTTP status such as 404 is no error here: it arrives as
    // status with error empty.
    if (collected.tooLong)
        answer.error = "the server's answer is too long";
    else if (result != CURLE_OK)
        answer.error = message[0] ? message : curl_easy_strerror(result);
    // The status line may have come before the break: a 200 cut off in its body is reported as 0,
    // though headers and body can still hold what arrived.
    if (!answer.error.empty())
        answer.status = 0;  // an answer that did not come whole is no answer
    return answer;
}
