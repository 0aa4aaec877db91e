// A small fixture for the window layer's tests: the layer started through the seam, a test
// window class whose procedure records what it gets, and helpers to make such windows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/seam/pmtest.h"

namespace pltest {

struct Received {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};

// What the recording windows got, and what a test wants them to do with a message.
struct Recorder {
    std::vector<Received> log;
    // Per message: a handler that replaces default processing for the recording class.
    std::map<ULONG, std::function<MRESULT(HWND, MPARAM, MPARAM)>> handlers;
    bool recordPaintAndMoves = true;

    std::vector<ULONG> messagesOf(HWND hwnd, const std::vector<ULONG>& only = {}) const;
};

Recorder& recorder();

inline constexpr PCSZ RecordingClass = "PlatformTestRecording";

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A visible top-level window of the recording class at (x, y, cx, cy).
    HWND makeTopLevel(LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE);
    HWND makeChild(HWND parent, ULONG id, LONG x, LONG y, LONG cx, LONG cy,
                   ULONG style = WS_VISIBLE);

    pmtest::Layer layer{};
};

// The name of a message, for failure output.
std::string messageName(ULONG msg);
std::string messageList(const std::vector<ULONG>& msgs);

}  // namespace pltest
