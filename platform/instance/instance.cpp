// The instance API (pm_instance.h): claims, the requests they take through the message loop,
// and the start that hands its request to the holder instead.
#include "platform/pm_instance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/core/services.h"
#include "platform/instance/channel.h"
#include "platform/instance/claim_lock.h"
#include "platform/pm_win.h"

namespace pminst {

namespace {

// A connection whose request line is still coming.
struct Connection {
    int fd = -1;
    std::string received;
};

// The lock and the socket have separate lives: lockFd is held until InstReleaseClaim, while
// listenFd is -1 whenever no requests are taken, either because listening failed or because
// stopRequests ran.
struct Claim {
    HCLAIM handle = NULLHANDLE;
    HWND notify = NULLHANDLE;
    ClaimPaths paths;
    int lockFd = -1;
    int listenFd = -1;
    std::vector<std::unique_ptr<Connection>> connections;  // the oldest first
};

// Owns the client's descriptor from takeLine until InstReply or stopRequests closes it.
struct Pending {
    HCLAIM claim = NULLHANDLE;
    int fd = -1;
    Request request;
};

// Connections that have not sent their line: past this many the oldest is dropped, so that
// clients that never write cannot use up the program's descriptors.
constexpr std::size_t MaxConnections = 16;

std::map<HCLAIM, Claim> claims;
std::map<HREQUEST, Pending> pending;
// Claims and requests draw on the same counter, raised before use, so the first handle is 1 and a
// claim never shares a number with a request.
LHANDLE lastHandle = 0;

// Cuts the text to fit and always ends it with a null: "refused" into 5 bytes gives "refu". A size
// of 0 is turned away first because size - 1 would wrap around.
void copyOut(const std::string& text, PSZ out, ULONG size)
{
    if (!out || size == 0)
        return;
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The connection is no longer read; its descriptor stays open.
void forgetConnection(Claim& claim, int fd)
{
    pmcore::unwatchDescriptor(fd);
    auto& list = claim.connections;
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->fd == fd) {
            list.erase(it);
            return;
        }
}

// fd is passed by value because callers hand in front()->fd, and that Connection is destroyed
// before the close.
void closeConnection(Claim& claim, int fd)
{
    forgetConnection(claim, fd);
    close(fd);
}

void answer(int fd, bool ok, std::string_view text)
{
    std::string line = answerLine(ok, text);
    // MSG_DONTWAIT keeps a client that isn't reading from holding up the message loop.
    ssize_t n = send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)n;  // a client that has gone needs no answer
}

// The line is complete: a request goes to the claim's window, anything else is answered here.
// The descriptor now belongs to the request.
void takeLine(Claim& claim, int fd, std::string_view line)
{
    // Unwatched first, so later bytes from this client no longer reach readFrom. This also
    // destroys the Connection and its buffer, so line must not point into it.
    forgetConnection(claim, fd);
    std::optional<Request> request = parseRequest(line);
    if (!request) {
        answer(fd, false, "not a request");
        close(fd);
        return;
    }
    const HREQUEST handle = ++lastHandle;
    // Entered before posting, as the receiver finds the request by its handle. If posting fails,
    // InstReply answers, closes the descriptor and takes the entry out again.
    pending[handle] = Pending{claim.handle, fd, *request};
    if (!WinPostMsg(claim.notify, WM_INSTANCEREQUEST, MPFROMLONG(handle), MPFROMLONG(claim.handle)))
        InstReply(handle, FALSE, "the program has no window for requests");
}

// Runs from the descriptor watch with only a handle and a number, and looks both up again, so a
// claim or connection that has gone is simply ignored.
void readFrom(HCLAIM handle, int fd)
{
    auto found = claims.find(handle);
    if (found == claims.end())
        return;
    Claim& claim = found->second;
    Connection* connection = nullptr;
    for (auto& c : claim.connections)
        if (c->fd == fd)
            connection = c.get();
    if (!connection)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            connection->received.append(buffer, std::size_t(n));
            std::size_t end = connection->received.find('\n');
            // The newline counts towards the limit: the longest line accepted has InstMaxRequest -
            // 1 characters. A newline found later than that falls through to the size test below,
            // which refuses the request.
            if (end != std::string::npos && end < InstMaxRequest) {
                // A copy, because takeLine destroys the connection that holds received.
                std::string line = connection->received.substr(0, end);
                takeLine(claim, fd, line);
                return;
            }
            if (connection->received.size() >= InstMaxRequest) {
                answer(fd, false, "request too long");
                closeConnection(claim, fd);
                return;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // errno means something only when n is negative, so 0, the client's close, is tested
            // first. On EAGAIN the part received stays in the connection until the watch calls
            // again.
            if (n == 0 || errno != EAGAIN)
                closeConnection(claim, fd);  // closed, or failed, before a whole line
            return;
        }
    }
}

void acceptFrom(HCLAIM handle)
{
    auto found = claims.find(handle);
    if (found == claims.end())
        return;
    Claim& claim = found->second;
    for (;;) {
        // The listening socket is non-blocking, so an empty queue ends the loop with an error
        // instead of waiting.
        int fd = accept4(claim.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (!peerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        // Room is made before adding: with 16 waiting, the seventeenth closes the front one, which
        // has waited longest.
        if (claim.connections.size() >= MaxConnections)
            closeConnection(claim, claim.connections.front()->fd);
        claim.connections.push_back(std::make_unique<Connection>(Connection{fd, {}}));
        pmcore::watchDescriptor(fd, [handle, fd] { readFrom(handle, fd); });
    }
}

// A request no window procedure took.
MRESULT answerUnknown(HWND, ULONG, MPARAM mp1, MPARAM)
{
    const HREQUEST handle = LONGFROMMP(mp1);
    // A request already answered is no longer in pending and is left alone. The message text is
    // built before InstReply erases the entry it is taken from.
    auto it = pending.find(handle);
    if (it != pending.end())
        InstReply(handle, FALSE, ("unknown request " + it->second.request.verb).c_str());
    return MRVOID;
}

// Ends the taking of requests but leaves the lock held. It can run twice, as when InstStopRequests
// is followed by InstReleaseClaim: the second run finds listenFd at -1 and nothing left to close.
void stopRequests(Claim& claim)
{
    if (claim.listenFd >= 0) {
        pmcore::unwatchDescriptor(claim.listenFd);
        close(claim.listenFd);
        // Done while the lock is still held, so the name can't yet belong to a later holder's
        // socket.
        unlink(claim.paths.socket.c_str());
        claim.listenFd = -1;
    }
    while (!claim.connections.empty())
        closeConnection(claim, claim.connections.front()->fd);
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->second.claim == claim.handle) {
            // Closed without an answer. The client's exchange then returns NotListening, and
            // InstClaimFile tries for the lock again if time remains.
            close(it->second.fd);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

ULONG holdClaim(const ClaimPaths& paths, int lockFd, HWND notify, PHCLAIM phclaim, PSZ answerOut,
                ULONG cbAnswer)
{
    pmcore::setDefaultProcessing(WM_INSTANCEREQUEST, answerUnknown);
    const HCLAIM handle = ++lastHandle;
    // Map entries stay where they are as others come and go, so this reference holds; the callback
    // below still carries the handle, since the claim itself may be erased.
    Claim& claim = claims[handle];
    claim.handle = handle;
    claim.notify = notify;
    claim.paths = paths;
    claim.lockFd = lockFd;
    std::string why;
    claim.listenFd = listenAt(paths.socket, &why);
    // Without its socket the claim still keeps other starts off the file; they cannot raise
    // this program, and say so.
    if (claim.listenFd >= 0 &&
        !pmcore::watchDescriptor(claim.listenFd, [handle] { acceptFrom(handle); })) {
        why = "no message loop to take requests in";
        stopRequests(claim);
    }
    // Copied on success too, where why is empty: a caller that gets CLAIM_HELD can tell from the
    // text whether requests can arrive.
    copyOut(why, answerOut, cbAnswer);
    *phclaim = handle;
    return CLAIM_HELD;
}

}  // namespace

}  // namespace pminst

using namespace pminst;

// Whoever gets the lock becomes the holder; anyone else sends the request to the holder's socket.
// *phclaim is cleared at the start and set only when the result is CLAIM_HELD.
ULONG InstClaimFile(PCSZ pszFile, HWND hwndNotify, PCSZ pszRequest, ULONG msTimeout,
                    PHCLAIM phclaim, PSZ pszAnswer, ULONG cbAnswer)
{
    if (phclaim)
        *phclaim = NULLHANDLE;
    std::string why;
    std::optional<std::string> folder = claimFolder(&why);
    std::optional<std::string> line = requestLine(pszRequest ? pszRequest : "");
    if (!folder || !pszFile || !phclaim || !line) {
        copyOut(folder ? "no file, handle or request" : why, pszAnswer, cbAnswer);
        return CLAIM_UNGUARDED;
    }
    const ClaimPaths paths = claimPaths(*folder, documentKey(pszFile));
    const Deadline deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    // Until the deadline: the claim is free (take it), or its holder answers, or it is ending
    // or not yet listening (look again).
    for (;;) {
        int lockFd = -1;
        // Tried again on each turn, because the holder may have ended since the last one.
        switch (takeLock(paths.lock, &lockFd, &why)) {
        case LockResult::Taken:
            return holdClaim(paths, lockFd, hwndNotify, phclaim, pszAnswer, cbAnswer);
        case LockResult::Failed:
            copyOut(why, pszAnswer, cbAnswer);
            return CLAIM_UNGUARDED;
        case LockResult::Held:
            break;
        }
        Answer answer;
        // The deadline is a fixed point in time, so repeated turns don't extend it. Even with
        // msTimeout 0 a free claim is taken, and a held one gets one attempt at an exchange.
        Exchange exchanged = exchange(paths.socket, *line, deadline, &answer);
        if (exchanged == Exchange::Answered) {
            copyOut(answer.text, pszAnswer, cbAnswer);
            return answer.ok ? CLAIM_ANSWERED : CLAIM_REFUSED;
        }
        if (exchanged == Exchange::NoAnswer || std::chrono::steady_clock::now() >= deadline) {
            copyOut("no answer within " + std::to_string(msTimeout) + " ms", pszAnswer, cbAnswer);
            return CLAIM_NOANSWER;
        }
        // NotListening can come back at once, so without a pause this loop would spin. A timeout
        // of 100 ms leaves room for at most five pauses.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

BOOL InstStopRequests(HCLAIM hclaim)
{
    auto it = claims.find(hclaim);
    if (it == claims.end())
        return FALSE;
    // The file stays claimed: other starts find the lock held but no socket, and keep looking
    // until their deadline ends in CLAIM_NOANSWER.
    stopRequests(it->second);
    return TRUE;
}

BOOL InstReleaseClaim(HCLAIM hclaim)
{
    auto it = claims.find(hclaim);
    if (it == claims.end())
        return FALSE;
    // The socket goes first, under the lock, then the lock, and the record last, because dropLock
    // needs its path and descriptor.
    stopRequests(it->second);
    dropLock(it->second.paths.lock, it->second.lockFd);
    claims.erase(it);
    return TRUE;
}

ULONG InstQueryHolder(PCSZ pszFile)
{
    std::string why;
    std::optional<std::string> folder = claimFolder(&why);
    if (!folder || !pszFile)
        return 0;
    return ULONG(lockHolder(claimPaths(*folder, documentKey(pszFile)).lock));
}

// Returns the full length even when the copy is cut, so a cch of 0 just asks for the size: "open"
// with cch 3 copies "op" and returns 4. An unknown or already answered request gives -1.
static LONG queryText(HREQUEST hrequest, LONG cch, PSZ psz, std::string Request::*field)
{
    auto it = pending.find(hrequest);
    if (it == pending.end())
        return -1;
    const std::string& text = it->second.request.*field;
    if (cch > 0)
        copyOut(text, psz, ULONG(cch));
    return LONG(text.size());
}

LONG InstQueryVerb(HREQUEST hrequest, LONG cch, PSZ psz)
{
    return queryText(hrequest, cch, psz, &Request::verb);
}

LONG InstQueryArgument(HREQUEST hrequest, LONG cch, PSZ psz)
{
    return queryText(hrequest, cch, psz, &Request::argument);
}

// A request is answered once: its descriptor is closed and its entry erased, so a second call
// returns FALSE. A null text is sent as an empty one.
BOOL InstReply(HREQUEST hrequest, BOOL fOk, PCSZ pszText)
{
    auto it = pending.find(hrequest);
    if (it == pending.end())
        return FALSE;
    answer(it->second.fd, fOk != FALSE, pszText ? pszText : "");
    close(it->second.fd);
    pending.erase(it);
    return TRUE;
}
