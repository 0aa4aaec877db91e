// What the Secret Service module (libnudgelet-secret.so) gives the program: the functions of
// secret_store.h, which the door (secret_door.cpp) calls through this table.
#pragma once

#include "secret/secret_store.h"

struct SecretRoom {
    SecretOutcome (*store)(const std::string& url, const std::string& user,
                           const std::string& password);
    SecretOutcome (*lookUp)(const std::string& url, const std::string& user,
                            std::string& password);
};
constexpr unsigned SecretRoomVersion = 1;
