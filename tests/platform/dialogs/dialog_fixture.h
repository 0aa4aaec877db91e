// What the dialog tests share: a running layer, small templates made in the test, and a
// dialog procedure that records the messages it sees.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/seam/dialog_seam.h"
#include "tests/platform/dialogs/dialog_templates.h"

namespace dlgtest {

// One message a dialog procedure saw.
struct Seen {
    ULONG msg;
    USHORT id;    // SHORT1FROMMP(mp1)
    USHORT code;  // SHORT2FROMMP(mp1)
    bool operator==(const Seen&) const = default;
};

// The procedure of the dialog under test: records WM_INITDLG, WM_COMMAND, WM_CONTROL and
// WM_CLOSE, and runs an optional hook for each message before default processing. A hook
// that returns true has handled the message.
struct Recorder {
    std::vector<Seen> seen;
    std::function<bool(HWND, ULONG, MPARAM, MPARAM)> hook;
    bool visibleAtInit = true;
};
inline Recorder*& recorder()
{
    static Recorder* r = nullptr;
    return r;
}

inline MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Recorder* r = recorder();
    if (r && (msg == WM_INITDLG || msg == WM_COMMAND || msg == WM_CONTROL || msg == WM_CLOSE)) {
        r->seen.push_back(Seen{msg, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1))});
        if (msg == WM_INITDLG)
            r->visibleAtInit = WinIsWindowVisible(hwnd) != FALSE;
    }
    if (r && r->hook && r->hook(hwnd, msg, mp1, mp2))
        return MRVOID;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { recorder() = &rec; }
    void TearDown() override { recorder() = nullptr; }
    // Shows dialog id with the recording procedure, runs act once it is up, lets what act set
    // off run to its end, and dismisses the dialog.
    void runDialog(ULONG id, const std::function<void(HWND)>& act)
    {
        pmtest::onDialog(id, [&](HWND d) {
            act(d);
            pmtest::runUntilIdle();
            WinDismissDlg(d, DID_OK);
        });
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, NULLHANDLE, id, nullptr);
    }
    pmtest::Session session;
    Recorder rec;
};

}  // namespace dlgtest
