// The window layer tests' fixture.
#include "fixture.h"

namespace pltest {

namespace {

// Logs each message that reaches a window of the test class in one recorder shared by the whole
// process, then runs the handler a test has installed for it or, without one, default processing.
// SetUp empties the recorder, starts the layer and registers the class, so windows can be made
// only after it has run. A test then installs handlers through recorder(), acts on its windows and
// compares what messagesOf returns, while messageList turns message numbers into readable failure
// text.
MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Recorder& r = recorder();
    // Logged before the handler runs, so messages sent from inside a handler stand after the one
    // that caused them.
    r.log.push_back(Received{hwnd, msg, mp1, mp2});
    auto it = r.handlers.find(msg);
    if (it != r.handlers.end())
        return it->second(hwnd, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

Recorder& recorder()
{
    static Recorder r;
    return r;
}

// Keeps the order of arrival and repeats; an empty only lets every message of hwnd through.
std::vector<ULONG> Recorder::messagesOf(HWND hwnd, const std::vector<ULONG>& only) const
{
    std::vector<ULONG> out;
    for (const Received& m : log) {
        if (m.hwnd != hwnd)
            continue;
        if (!only.empty() && std::find(only.begin(), only.end(), m.msg) == only.end())
            continue;
        out.push_back(m.msg);
    }
    return out;
}

void LayerTest::SetUp()
{
    recorder() = Recorder{};
    layer = pmtest::start();
    ASSERT_TRUE(WinRegisterClass(layer.hab, RecordingClass, recordingProc, CS_SIZEREDRAW, 8));
}

void LayerTest::TearDown()
{
    pmtest::stop();
    // Handlers can capture locals of the test body by reference, so they must not live on into the
    // next test.
    recorder() = Recorder{};
}

HWND LayerTest::makeTopLevel(LONG x, LONG y, LONG cx, LONG cy, ULONG style)
{
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, RecordingClass, "test window", style, x, y, cx, cy,
                                NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    // GoogleTest's ASSERT macros need a void function; here a failure is noted and the test goes
    // on with NULLHANDLE.
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
}

HWND LayerTest::makeChild(HWND parent, ULONG id, LONG x, LONG y, LONG cx, LONG cy, ULONG style)
{
    // parent is passed twice, as parent and as owner; the key test relies on the owner to receive
    // WM_CHAR.
    HWND hwnd = WinCreateWindow(parent, RecordingClass, "", style, x, y, cx, cy, parent, HWND_TOP,
                                id, nullptr, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
}

std::string messageName(ULONG msg)
{
    static const std::map<ULONG, const char*> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_SIZE, "WM_SIZE"},
        {WM_PAINT, "WM_PAINT"},
        {WM_TIMER, "WM_TIMER"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SHOW, "WM_SHOW"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_CHAR, "WM_CHAR"},
        {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
        {WM_BUTTON1UP, "WM_BUTTON1UP"},
        {WM_BUTTON1CLICK, "WM_BUTTON1CLICK"},
        {WM_BUTTON1DBLCLK, "WM_BUTTON1DBLCLK"},
        {WM_BUTTON1MOTIONSTART, "WM_BUTTON1MOTIONSTART"},
        {WM_BUTTON1MOTIONEND, "WM_BUTTON1MOTIONEND"},
        {WM_BUTTON2DOWN, "WM_BUTTON2DOWN"},
        {WM_BUTTON2UP, "WM_BUTTON2UP"},
        {WM_BUTTON2CLICK, "WM_BUTTON2CLICK"},
        {WM_BUTTON2DBLCLK, "WM_BUTTON2DBLCLK"},
        {WM_BUTTON3DOWN, "WM_BUTTON3DOWN"},
        {WM_BUTTON3UP, "WM_BUTTON3UP"},
        {WM_BUTTON3CLICK, "WM_BUTTON3CLICK"},
        {WM_BUTTON3DBLCLK, "WM_BUTTON3DBLCLK"},
        {WM_BUTTON3MOTIONSTART, "WM_BUTTON3MOTIONSTART"},
        {WM_PRESPARAMCHANGED, "WM_PRESPARAMCHANGED"},
    };
    auto it = names.find(msg);
    if (it != names.end())
        return it->second;
    // A test's own WM_USER + 2 prints as "WM_USER+2"; lower numbers without a name print as "msg
    // N".
    if (msg >= WM_USER)
        return "WM_USER+" + std::to_string(msg - WM_USER);
    return "msg " + std::to_string(msg);
}

std::string messageList(const std::vector<ULONG>& msgs)
{
    std::string s;
    for (ULONG m : msgs)
        s += (s.empty() ? "" : ", ") + messageName(m);
    return "[" + s + "]";
}

}  // namespace pltest
