// The program's side of the Secret Service room: each call goes to the Secret Service module,
// opened on the first (a sync's password stored or looked up), so that a start maps no
// libsecret.
#include "platform/pm_module.h"
#include "secret/secret_room.h"

namespace {

const SecretRoom& room()
{
    static const SecretRoom& opened = *static_cast<const SecretRoom*>(
        DosLoadProgramModule("secret", "Secret Service", SecretRoomVersion));
    return opened;
}

}  // namespace

SecretOutcome storeSecret(const std::string& url, const std::string& user,
                          const std::string& password)
{
    return room().store(url, user, password);
}

SecretOutcome lookUpSecret(const std::string& url, const std::string& user,
                           std::string& password)
{
    return room().lookUp(url, user, password);
}
