// The instance channel's socket ends.
#include "platform/instance/channel.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/pm_instance.h"

namespace pminst {

namespace {

// Fills in a Unix-domain address. The size test uses >= to leave room for the closing null: where
// sun_path has 108 bytes, as on Linux, a path of 107 characters fits and one of 108 is refused
// rather than cut.
bool addressOf(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A passed deadline gives 0 because poll takes a negative timeout as waiting without end. Part
// milliseconds are dropped: 1.9 ms left gives 1.
int msUntil(Deadline deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

// Waits until fd is ready for events; false at the deadline.
bool waitFor(int fd, short events, Deadline deadline)
{
    for (;;) {
        // The time left is worked out afresh on each turn, so a signal that interrupts poll
        // doesn't lengthen the wait.
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, msUntil(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Owns exchange's descriptor and closes it on whichever return is taken. Don't copy one: both
// copies would close the same number.
struct Socket {
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            close(fd);
    }
};

}  // namespace

int listenAt(const std::string& path, std::string* why)
{
    sockaddr_un address;
    if (!addressOf(path, &address)) {
        *why = path + " is too long for a socket's name";
        return -1;
    }
    // Non-blocking, so that acceptFrom can accept until nothing is queued without stalling the
    // message loop.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = std::string("cannot make a socket: ") + std::strerror(errno);
        return -1;
    }
    // Left by a holder that was killed: whoever holds the lock owns the name.
    unlink(path.c_str());
    // The mode is set between bind, which makes the file, and listen, before which no client can
    // connect. The reason is put together before close and unlink, as either may change errno.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        *why = "cannot listen at " + path + ": " + std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return -1;
    }
    return fd;
}

bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Connecting, sending and receiving share the one deadline. *answer is written only with Answered.
// InstClaimFile tries the lock again after NotListening but gives up after NoAnswer.
Exchange exchange(const std::string& path, const std::string& line, Deadline deadline,
                  Answer* answer)
{
    sockaddr_un address;
    if (!addressOf(path, &address))
        return Exchange::NotListening;
    Socket s;
    s.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0)
        return Exchange::NotListening;
    if (connect(s.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A full backlog: the holder is not taking its connections.
        if (errno == EAGAIN)
            return Exchange::NoAnswer;
        if (errno != EINPROGRESS)
            return Exchange::NotListening;
        if (!waitFor(s.fd, POLLOUT, deadline))
            return Exchange::NoAnswer;
    }
    // Checked before the first byte goes out, so the request reaches only a process of this user.
    if (!peerIsThisUser(s.fd))
        return Exchange::NotListening;

    for (std::size_t sent = 0; sent < line.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
        // program. A partial send is continued from sent.
        ssize_t n = send(s.fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(s.fd, POLLOUT, deadline))
                return Exchange::NoAnswer;
        } else {
            return Exchange::NotListening;
        }
    }

    std::string received;
    for (;;) {
        char buffer[4096];
        ssize_t n = recv(s.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, std::size_t(n));
            std::size_t end = received.find('\n');
            if (end != std::string::npos) {
                // A line that can't be parsed still counts as Answered, with ok false, so the
                // caller reports a refusal instead of asking again.
                std::optional<Answer> parsed =
                    parseAnswer(std::string_view(received).substr(0, end));
                *answer = parsed ? *parsed : Answer{false, "an answer this program cannot read"};
                return Exchange::Answered;
            }
            if (received.size() > InstMaxRequest) {
                *answer = Answer{false, "an answer this program cannot read"};
                return Exchange::Answered;
            }
        } else if (n == 0) {
            return Exchange::NotListening;  // closed unanswered: the holder is ending
        } else if (errno == EAGAIN || errno == EINTR) {
            if (!waitFor(s.fd, POLLIN, deadline))
                return Exchange::NoAnswer;
        } else {
            return Exchange::NotListening;
        }
    }
}

}  // namespace pminst
