// One program per document: a claim on a file that the system drops with the process that
// holds it, and a channel of request lines through which another start reaches the holder.
//
// The claim is a lock (flock) on a file in the user's private run-time folder
// ($XDG_RUNTIME_DIR/nudgelet, or /tmp/nudgelet-UID with mode 0700 when that variable is unset),
// named after the document's key: its path with symbolic links resolved (for a file that does
// not exist yet, its folder's resolved path and its name). Beside the lock the holder listens on
// a Unix-domain socket (mode 0600); each side checks that the other runs as the same user.
//
// The protocol: a client connects, writes one request line and reads one answer line; the
// holder then closes the connection.
//   request  VERB [" " ARGUMENT] "\n"   VERB: lower-case letters, digits and "-"
//   answer   ("ok" | "error") [" " TEXT] "\n"
// In ARGUMENT and TEXT a backslash is written "\\" and a line end "\n", so that any text (a
// path) fits on the line. A request line is at most InstMaxRequest bytes.
//
// A request that arrives is posted to the window named in the claim as WM_INSTANCEREQUEST; the
// window procedure reads it (InstQueryVerb, InstQueryArgument) and answers it with InstReply,
// at once or later; one it passes to WinDefWindowProc is answered "error unknown request".
#pragma once

#include "platform/pm_types.h"

typedef LHANDLE HCLAIM;    // a claim this program holds
typedef LHANDLE HREQUEST;  // one request waiting for its answer
typedef HCLAIM* PHCLAIM;

// mp1: the HREQUEST; mp2: the HCLAIM it came through. The result is ignored.
constexpr ULONG WM_INSTANCEREQUEST = 0x0560;

constexpr ULONG InstMaxRequest = 16384;  // bytes of a request line, its line end included

// What InstClaimFile found.
constexpr ULONG CLAIM_HELD = 0;       // this program holds the file now: *phclaim
constexpr ULONG CLAIM_ANSWERED = 1;   // another program holds it and answered "ok": answer text
constexpr ULONG CLAIM_REFUSED = 2;    // another program holds it and answered "error": its text
constexpr ULONG CLAIM_NOANSWER = 3;   // another program holds it, no answer within msTimeout
constexpr ULONG CLAIM_UNGUARDED = 4;  // no private place for claims: the reason; nothing held

// Claims the file for this program, whose requests go to hwndNotify from now on; or, when
// another program holds it, hands that program the request line (without its line end, e.g.
// "raise") and waits up to msTimeout for its answer. The answer's text (or the reason for
// CLAIM_UNGUARDED, or for CLAIM_NOANSWER what was waited for) is copied to pszAnswer, cut to
// cbAnswer - 1 bytes and terminated. A program that ends, or stops taking requests, while
// this runs leaves the claim to this one.
ULONG InstClaimFile(PCSZ pszFile, HWND hwndNotify, PCSZ pszRequest, ULONG msTimeout,
                    PHCLAIM phclaim, PSZ pszAnswer, ULONG cbAnswer);

// Stops taking requests (the socket is closed and removed, and so are the connections of
// requests still unanswered) but keeps the file claimed: another start then waits for the
// claim to be given up instead of handing it a request.
BOOL InstStopRequests(HCLAIM hclaim);

// Gives the claim up (and stops taking requests). Ending the process does the same.
BOOL InstReleaseClaim(HCLAIM hclaim);

// The process id of the program that holds the file's claim, or 0 when none is known.
ULONG InstQueryHolder(PCSZ pszFile);

// The request's verb and argument (decoded), copied to psz, cut to cch - 1 characters and
// terminated; the result is the full length, so a call with cch 0 measures. -1 for a request
// that is no longer waiting.
LONG InstQueryVerb(HREQUEST hrequest, LONG cch, PSZ psz);
LONG InstQueryArgument(HREQUEST hrequest, LONG cch, PSZ psz);

// Answers the request "ok TEXT" (fOk) or "error TEXT" and closes its connection; the handle is
// then no longer valid. pszText may be null or empty. FALSE for a request no longer waiting.
BOOL InstReply(HREQUEST hrequest, BOOL fOk, PCSZ pszText);
