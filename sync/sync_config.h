// The sync's configuration for one calendar: the collection's URL, the user, where the
// password is. One file per calendar in $XDG_CONFIG_HOME/nudgelet/ (or ~/.config/nudgelet/),
// named after the calendar's real path:
//
//   url=https://dav.example.org/calendars/me/home/
//   user=me
//   password-file=/home/me/.config/nudgelet/...password   (only without a Secret Service)
//   allow-http=yes      (plain http to a host that is not this machine; not advised)
//   timeout=30          (seconds a connection or a stalled transfer may take)
//
// The password itself is never here: it is in the Secret Service, or alone in the
// password file (mode 0600; the whole file is the password, a final line end not part of it).
#pragma once

#include <optional>
#include <string>

struct SyncConfig {
    std::string url;
    std::string user;
    std::string passwordFile;
    bool allowHttp = false;
    long timeoutSeconds = 30;
};

// The folder of the configuration, empty when neither XDG_CONFIG_HOME nor HOME gives one.
std::string configFolder();
// The configuration file of the calendar, and the password file it would use.
std::string syncConfigPath(const std::string& calendarPath);
std::string passwordFilePath(const std::string& calendarPath);

// None when there is no configuration (problem empty) or it cannot be read (problem says why).
std::optional<SyncConfig> readSyncConfig(const std::string& calendarPath, std::string& problem);
bool writeSyncConfig(const std::string& calendarPath, const SyncConfig& config);

// The password the configuration names: from its file, which group and others must not be
// able to read, or from the Secret Service. None, with the reason in problem, when neither
// gives it.
std::optional<std::string> syncPassword(const SyncConfig& config, std::string& problem);
// Stores the password: in the Secret Service when one answers, else in a file of its own
// (mode 0600) that config then names. False, with the reason, when neither can be written.
bool storeSyncPassword(const std::string& calendarPath, SyncConfig& config,
                       const std::string& password, std::string& where, std::string& problem);
