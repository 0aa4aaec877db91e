// The Secret Service module's entry: the room over libsecret, as its table.
#include "platform/pm_module.h"
#include "secret/secret_room.h"

namespace {

const SecretRoom room = {storeSecret, lookUpSecret};

}  // namespace

NUDGELET_MODULE(secret, room, SecretRoomVersion)
