// The desktop's Secret Service (libsecret), known only here: the sync's password, stored under
// the server's address and the user's name.
#pragma once

#include <optional>
#include <string>

enum class SecretOutcome {
    Done,       // stored, or found
    NotFound,   // the service answered and holds no such password
    NoService,  // no Secret Service answers on the session bus
};

// Stores password for url and user, replacing one stored before.
SecretOutcome storeSecret(const std::string& url, const std::string& user,
                          const std::string& password);
// The password stored for url and user.
SecretOutcome lookUpSecret(const std::string& url, const std::string& user,
                           std::string& password);
