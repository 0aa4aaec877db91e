// What the HTTP module (libnudgelet-net.so) gives the program: the functions of http.h, which
// the door (http_door.cpp) calls through this table; a session is the module's own, opaque here.
#pragma once

#include "net/http.h"

struct HttpRoom {
    bool (*loopback)(const std::string& url);
    std::string (*origin)(const std::string& url);
    std::string (*resolve)(const std::string& base, const std::string& href);
    void* (*open)(const HttpOptions& options);
    void (*close)(void* session);
    HttpAnswer (*perform)(void* session, const HttpRequest& request);
    std::size_t (*requests)(const void* session);
};
constexpr unsigned HttpRoomVersion = 1;
