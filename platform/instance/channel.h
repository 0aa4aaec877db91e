// The socket of the instance channel: the holder's listening end, the checks on a peer, and a
// client's one exchange of a request line for an answer line.
#pragma once

#include <chrono>
#include <string>

#include "platform/instance/line_protocol.h"

namespace pminst {

using Deadline = std::chrono::steady_clock::time_point;

// A non-blocking listening socket at path (a stale one there is removed first), mode 0600;
// -1 with the reason in *why.
int listenAt(const std::string& path, std::string* why);

// Whether the process at the other end of a connected socket runs as this user.
bool peerIsThisUser(int fd);

enum class Exchange {
    Answered,      // *answer holds the answer line
    NotListening,  // nothing listens there, or the holder closed without answering
    NoAnswer       // connected, but no answer came before the deadline
};
// Connects to the socket at path, writes line and reads one answer line, all by deadline.
Exchange exchange(const std::string& path, const std::string& line, Deadline deadline,
                  Answer* answer);

}  // namespace pminst
