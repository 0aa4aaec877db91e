// The HTTP module's entry: the room over libcurl, as its table.
#include "net/http_room.h"
#include "platform/pm_module.h"

namespace {

const HttpRoom room = {
    loopbackUrl,
    urlOrigin,
    resolveUrl,
    [](const HttpOptions& options) -> void* { return new HttpSession(options); },
    [](void* session) { delete static_cast<HttpSession*>(session); },
    [](void* session, const HttpRequest& request) {
        return static_cast<HttpSession*>(session)->perform(request);
    },
    [](const void* session) { return static_cast<const HttpSession*>(session)->requests(); },
};

}  // namespace

NUDGELET_MODULE(net, room, HttpRoomVersion)
