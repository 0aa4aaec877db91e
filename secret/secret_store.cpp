// The Secret Service through libsecret.
#include "secret/secret_store.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>

namespace {

// Keeps one password per pair of url and user in the desktop's keyring through blocking libsecret
// calls. Both public functions first ask busPossible(), then pass schema() and the same two
// attributes, so a lookup finds what a store wrote; GLib errors are freed here and become
// NoService. The schema's name is part of the match, so renaming it would hide passwords already
// stored.
const SecretSchema* schema()
{
    static const SecretSchema theSchema = {
        "org.nudgelet.Sync",
        SECRET_SCHEMA_NONE,
        {{"url", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &theSchema;
}

// Without a session bus GLib would try to start one through X11; there is nothing to ask.
bool busPossible()
{
    // An empty address counts as unset. A runtime directory is enough, because GLib also looks for
    // the bus socket there.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return (bus && *bus) || std::getenv("XDG_RUNTIME_DIR");
}

}  // namespace

SecretOutcome storeSecret(const std::string& url, const std::string& user,
                          const std::string& password)
{
    if (!busPossible())
        return SecretOutcome::NoService;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, ("Nudgelet sync " + user + " at " + url).c_str(),
        password.c_str(), nullptr, &error, "url", url.c_str(), "user", user.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return stored ? SecretOutcome::Done : SecretOutcome::NoService;
}

SecretOutcome lookUpSecret(const std::string& url, const std::string& user,
                           std::string& password)
{
    if (!busPossible())
        return SecretOutcome::NoService;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "url", url.c_str(),
                                               "user", user.c_str(), nullptr);
    // A null result without an error means no match, so the error has to be tested first.
    if (error) {
        g_error_free(error);
        return SecretOutcome::NoService;
    }
    if (!found)
        return SecretOutcome::NotFound;
    password = found;
    // password holds its own copy by now; libsecret's buffer has to go back through libsecret's
    // own free function.
    secret_password_free(found);
    return SecretOutcome::Done;
}
