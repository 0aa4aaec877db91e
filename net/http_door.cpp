// The program's side of the HTTP room: each call goes to the HTTP module, opened on the first
// (a sync), so that a start maps no libcurl. A session opens the module with its first request.
#include "net/http_room.h"
#include "platform/pm_module.h"

namespace {

const HttpRoom& room()
{
    static const HttpRoom& opened =
        *static_cast<const HttpRoom*>(DosLoadProgramModule("net", "HTTP", HttpRoomVersion));
    return opened;
}

}  // namespace

bool loopbackUrl(const std::string& url)
{
    return room().loopback(url);
}

std::string urlOrigin(const std::string& url)
{
    return room().origin(url);
}

std::string resolveUrl(const std::string& base, const std::string& href)
{
    return room().resolve(base, href);
}

struct HttpSession::Handle {
    void* session = nullptr;  // the module's, from the first request on
};

HttpSession::HttpSession(HttpOptions options)
    : handle_(std::make_unique<Handle>()), options_(std::move(options))
{
}

HttpSession::~HttpSession()
{
    if (handle_->session)
        room().close(handle_->session);
}

HttpAnswer HttpSession::perform(const HttpRequest& request)
{
    const HttpRoom& http = room();
    if (!handle_->session)
        handle_->session = http.open(options_);
    HttpAnswer answer = http.perform(handle_->session, request);
    requests_ = http.requests(handle_->session);
    return answer;
}
