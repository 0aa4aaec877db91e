// Procedures, subclass chains, default processing, the order of the queue, timers and nested
// modal loops.
#include <gtest/gtest-spi.h>

#include <csignal>
#include <sys/resource.h>

#include "fixture.h"
#include "platform/core/clock.h"
#include "platform/core/modal.h"

using namespace pltest;

namespace {

// Checks how messages travel: along a subclass chain to the class procedure, out of the queue by
// priority, from timers, and through nested modal loops. Tests step the layer with runUntilIdle or
// by advancing a virtual clock, which makes tick counts and times exact; one test switches to the
// real clock to measure sleeping. Modal loops are answered by the callback given to onModal, which
// must be set before the loop starts because runModalLoop returns only when the loop is over. The
// subclass procedures are plain functions and share their state through globals.
std::vector<std::string> chainLog;
// Where each subclass procedure passes messages on to. Both must be set before their procedure
// gets a message, as they are called without a null check.
PFNWP innerOld = nullptr;
PFNWP outerOld = nullptr;

constexpr ULONG PassedOn = WM_USER + 1;
constexpr ULONG TakenByInner = WM_USER + 2;

MRESULT innerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    chainLog.push_back("inner");
    // Returning without calling innerOld cuts the chain here; outerProc hands the 42 back to the
    // sender.
    if (msg == TakenByInner)
        return MRFROMLONG(42);
    return innerOld(hwnd, msg, mp1, mp2);
}

MRESULT outerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    chainLog.push_back("outer");
    return outerOld(hwnd, msg, mp1, mp2);
}

}  // namespace

TEST_F(LayerTest, SubclassChainRunsNewestFirstAndTheOldProcedureGetsWhatIsPassedOn)
{
    HWND w = makeTopLevel(10, 10, 50, 50);
    chainLog.clear();
    // The order matters: the outer procedure is installed second and so replaces the inner one,
    // which gives the chain outerProc, innerProc, class procedure.
    innerOld = WinSubclassWindow(w, innerProc);
    outerOld = WinSubclassWindow(w, outerProc);
    ASSERT_NE(innerOld, nullptr);
    EXPECT_EQ(outerOld, innerProc) << "WinSubclassWindow returns the procedure it replaces";

    recorder().log.clear();
    WinSendMsg(w, PassedOn, MPFROMLONG(7), MPVOID);
    EXPECT_EQ(chainLog, (std::vector<std::string>{"outer", "inner"}));
    ASSERT_EQ(recorder().messagesOf(w), std::vector<ULONG>{PassedOn}) << "class procedure last";
    EXPECT_EQ(LONGFROMMP(recorder().log[0].mp1), 7u) << "parameters pass through unchanged";

    chainLog.clear();
    recorder().log.clear();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, TakenByInner, MPVOID, MPVOID)), 42u);
    EXPECT_EQ(chainLog, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_TRUE(recorder().messagesOf(w).empty()) << "what the inner procedure takes stops there";
}

TEST_F(LayerTest, DefaultCloseEndsTheLoopAndDefaultPaintValidates)
{
    HWND w = makeTopLevel(10, 10, 50, 50);
    pmtest::runUntilIdle();
    recorder().log.clear();

    WinInvalidateRect(w, nullptr, FALSE);
    // False means that no WM_QUIT was met. A window left invalid would be due for painting again,
    // so the count of one below shows that default processing cleared the update region.
    EXPECT_FALSE(pmtest::runUntilIdle());
    EXPECT_EQ(recorder().messagesOf(w, {WM_PAINT}).size(), 1u)
        << "WM_PAINT left to default processing validates: it does not come back";
    RECTL r;
    EXPECT_FALSE(WinQueryUpdateRect(w, &r));

    WinPostMsg(w, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_TRUE(pmtest::runUntilIdle()) << "default WM_CLOSE posts WM_QUIT";
    QMSG q;
    // runUntilIdle has already reported the quit, yet WM_QUIT must still be there for the
    // program's own loop to fetch.
    EXPECT_FALSE(WinGetMsg(layer.hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
}

TEST_F(LayerTest, SentMessagesRunAtOncePostedOnesInOrderThenTimersThenPaints)
{
    HWND w = makeTopLevel(10, 10, 50, 50);
    pmtest::runUntilIdle();
    recorder().log.clear();
    // WM_USER + 3 is sent between two posts and runs at once, while 2 and 4 wait in the queue. It
    // therefore shows up in the recorder's log but not in got, which is filled from the queue.
    recorder().handlers[WM_USER + 1] = [](HWND hwnd, MPARAM, MPARAM) {
        WinPostMsg(hwnd, WM_USER + 2, MPVOID, MPVOID);
        WinSendMsg(hwnd, WM_USER + 3, MPVOID, MPVOID);
        WinPostMsg(hwnd, WM_USER + 4, MPVOID, MPVOID);
        return MRVOID;
    };
    // A paint and a due timer are waiting before the messages are posted: they still come
    // after every posted message, the timer before the paint.
    WinInvalidateRect(w, nullptr, FALSE);
    WinStartTimer(layer.hab, w, 5, 10);
    // Moves the clock alone; pmtest::advance would also dispatch the timer before anything is
    // posted.
    pmcore::advanceVirtualClock(20);  // due now, not yet taken
    WinSendMsg(w, WM_USER + 1, MPVOID, MPVOID);

    std::vector<ULONG> got;
    QMSG q;
    // The count is tested before the peek, so a fifth message would stay in the queue.
    for (int i = 0; i < 4 && WinPeekMsg(layer.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE); ++i) {
        got.push_back(q.msg);
        WinDispatchMsg(layer.hab, &q);
    }
    EXPECT_EQ(recorder().messagesOf(w, {WM_USER + 1, WM_USER + 3}),
              (std::vector<ULONG>{WM_USER + 1, WM_USER + 3}));
    EXPECT_EQ(got, (std::vector<ULONG>{WM_USER + 2, WM_USER + 4, WM_TIMER, WM_PAINT}))
        << messageList(got);
}

TEST_F(LayerTest, AtMostOneTimerMessageWaitsWhileTheThreadIsBusy)
{
    HWND w = makeTopLevel(10, 10, 50, 50);
    pmtest::runUntilIdle();
    int ticks = 0;
    recorder().handlers[WM_TIMER] = [&](HWND, MPARAM mp1, MPARAM) {
        EXPECT_EQ(SHORT1FROMMP(mp1), 7) << "WM_TIMER carries the timer id";
        // The first tick comes at 100 and the sleep takes the clock to 1100, past the due times
        // 200 to 1100. Just the first tick sleeps; otherwise the second would fall behind again.
        if (++ticks == 1)
            DosSleep(1000);  // busy for ten intervals (the virtual clock moves on)
        return MRVOID;
    };
    WinStartTimer(layer.hab, w, 7, 100);
    pmtest::advance(100);
    EXPECT_EQ(ticks, 2) << "the ten ticks missed while busy make one WM_TIMER, not ten";
    pmtest::advance(100);
    EXPECT_EQ(ticks, 3);
}

TEST_F(LayerTest, StartingARunningTimerRestartsItWithTheNewInterval)
{
    HWND w = makeTopLevel(10, 10, 50, 50);
    std::vector<ULONG> tickTimes;
    recorder().handlers[WM_TIMER] = [&](HWND, MPARAM, MPARAM) {
        tickTimes.push_back(WinGetCurrentTime(layer.hab));
        return MRVOID;
    };
    ULONG t0 = WinGetCurrentTime(layer.hab);
    WinStartTimer(layer.hab, w, 1000, 1000);
    pmtest::advance(600);
    // Given at 600, this moves the due time from 1000 to 1600. The next advance ends at 1500, past
    // the old due time, and must bring no tick.
    WinStartTimer(layer.hab, w, 1000, 1000);
    pmtest::advance(900);
    EXPECT_TRUE(tickTimes.empty()) << "the restart put the first tick at 1600";
    pmtest::advance(100);
    ASSERT_EQ(tickTimes.size(), 1u);
    // Measured from t0, since the clock need not start at zero.
    EXPECT_EQ(tickTimes[0] - t0, 1600u);
    WinStopTimer(layer.hab, w, 1000);
    // Long enough for five ticks if the timer were still running.
    pmtest::advance(5000);
    EXPECT_EQ(tickTimes.size(), 1u) << "a stopped timer ticks no more";
}

// The real clock: the thread sleeps once, until the timer is due, instead of waking to look
// (each sleep ended by a wake-up is one voluntary context switch of the thread).
TEST_F(LayerTest, TheLoopSleepsUntilTheNextTimerIsDue)
{
    HWND w = makeTopLevel(10, 10, 50, 50);
    // Empties the queue, so that the WinGetMsg below has nothing to return before the timer.
    pmtest::runUntilIdle();
    pmcore::setRealClock();
    WinStartTimer(layer.hab, w, 9, 3500);
    rusage before{};
    // Counts this thread alone, so the switches of other threads do not disturb the limit.
    getrusage(RUSAGE_THREAD, &before);
    ULONG started = WinGetCurrentTime(layer.hab);
    QMSG m{};
    ASSERT_TRUE(WinGetMsg(layer.hab, &m, NULLHANDLE, 0, 0));
    ULONG waited = WinGetCurrentTime(layer.hab) - started;
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    EXPECT_EQ(m.msg, ULONG(WM_TIMER));
    EXPECT_GE(waited, 3500u);
    // One switch for the sleep and one to spare; a loop that woke every 100 ms would make about
    // 35.
    EXPECT_LE(after.ru_nvcsw - before.ru_nvcsw, 2) << "the loop woke up before the timer was due";
}

namespace {

// A modal loop of the core, ended by a click on the window's child 1.
struct ClickToEnd {
    pmcore::ModalLoop loop;
};
// Points to the test's local while its loop runs and is null otherwise, so a click at another time
// ends nothing.
ClickToEnd* running = nullptr;

}  // namespace

TEST_F(LayerTest, NestedLoopDispatchesTimersPaintsAndInput)
{
    HWND w = makeTopLevel(10, 10, 100, 100);
    HWND button = makeChild(w, 1, 10, 10, 30, 20);
    pmtest::runUntilIdle();
    recorder().log.clear();
    recorder().handlers[WM_BUTTON1CLICK] = [&](HWND hwnd, MPARAM, MPARAM) {
        if (hwnd == button && running)
            pmcore::endModalLoop(running->loop, 77);
        return MRVOID;
    };
    WinStartTimer(layer.hab, w, 3, 1000);
    pmtest::onModal([&](const pmtest::ModalInfo& info) {
        EXPECT_EQ(info.id, 99u);
        WinInvalidateRect(w, nullptr, FALSE);
        // Ticks fall at 1000 and 2000. The click has to follow them, because it ends the loop and
        // its 77 becomes the result of runModalLoop.
        pmtest::advance(2000);  // two ticks, inside the loop
        pmtest::clickControl(w, 1);
        return pmtest::ModalAnswer{};
    });
    ClickToEnd modal;
    modal.loop.kind = pmcore::ModalKind::Dialog;
    modal.loop.id = 99;
    modal.loop.hwnd = w;
    running = &modal;
    EXPECT_EQ(pmcore::runModalLoop(modal.loop), 77u);
    running = nullptr;
    // The first tick is due when the paint is waiting: timers come before paints.
    EXPECT_EQ(recorder().messagesOf(w, {WM_TIMER, WM_PAINT}),
              (std::vector<ULONG>{WM_TIMER, WM_PAINT, WM_TIMER}))
        << messageList(recorder().messagesOf(w, {WM_TIMER, WM_PAINT}));
}

TEST_F(LayerTest, QuitInsideANestedLoopEndsItAsCancelledAndReachesTheOuterLoop)
{
    makeTopLevel(10, 10, 100, 100);
    pmtest::onModal([&](const pmtest::ModalInfo&) {
        // Posted to no window, the message goes to the thread's queue, where the nested loop finds
        // it.
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        return pmtest::ModalAnswer{};
    });
    pmcore::ModalLoop outer;
    outer.cancelResult = DID_CANCEL;
    // A value unlike DID_CANCEL, so the result below can come only from cancelResult.
    outer.result = 5;
    EXPECT_EQ(pmcore::runModalLoop(outer), DID_CANCEL);
    QMSG q;
    EXPECT_FALSE(WinGetMsg(layer.hab, &q, NULLHANDLE, 0, 0)) << "WM_QUIT was posted again";
}

TEST_F(LayerTest, AModalLoopWithNoHandlerFailsTheTestInsteadOfHanging)
{
    pmcore::ModalLoop loop;
    loop.kind = pmcore::ModalKind::MessageBox;
    loop.caption = "Nobody answers";
    loop.cancelResult = MBID_ERROR;
    ULONG result = 0;
    // Catches the reported failure and checks its text, so that this test itself passes; the loop
    // must still return, with its cancelResult.
    EXPECT_NONFATAL_FAILURE(result = pmcore::runModalLoop(loop), "no modal handler");
    EXPECT_EQ(result, MBID_ERROR);

    // This callback returns without having ended the loop. The same empty answer is fine in the
    // nested loop test, where a click ended the loop first.
    pmtest::onModal([](const pmtest::ModalInfo&) { return pmtest::ModalAnswer{}; });
    pmcore::ModalLoop unanswered;
    unanswered.kind = pmcore::ModalKind::MessageBox;
    unanswered.caption = "Left alone";
    EXPECT_NONFATAL_FAILURE(pmcore::runModalLoop(unanswered), "left unanswered");
}

TEST_F(LayerTest, TerminationSignalsPostQuit)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        // The default action of these three signals ends the process, so reaching the next line
        // already shows that the layer handles them.
        raise(sig);
        bool quit = false;
        // Limited to 50 passes, so a signal that posts nothing fails the check instead of hanging.
        for (int i = 0; i < 50 && !quit; ++i)
            quit = pmtest::runUntilIdle();
        EXPECT_TRUE(quit) << "the signal posts WM_QUIT";
        QMSG q;
        // Also takes the WM_QUIT out, or the next signal would pass on the quit of this one.
        EXPECT_FALSE(WinGetMsg(layer.hab, &q, NULLHANDLE, 0, 0));
    }
}

TEST_F(LayerTest, TheProgramsLoopRunsIdleStepsAndEndsWhenNoneIsLeft)
{
    HWND w = makeTopLevel(10, 10, 50, 50);
    int ticks = 0;
    recorder().handlers[WM_TIMER] = [&](HWND, MPARAM, MPARAM) {
        ++ticks;
        return MRVOID;
    };
    WinStartTimer(layer.hab, w, 1, 60000);
    // Steps run in order, one each time the loop has nothing else to do. The first two move the
    // clock to 60000 and 120000 for one tick each, and the third ends the loop.
    pmtest::whenIdle([] { pmtest::advance(60000); });
    pmtest::whenIdle([] { pmtest::advance(60000); });
    pmtest::whenIdle([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    QMSG q;
    while (WinGetMsg(layer.hab, &q, NULLHANDLE, 0, 0))
        WinDispatchMsg(layer.hab, &q);
    EXPECT_EQ(ticks, 2);

    // An empty step gives the loop no message and leaves the clock alone, so the next wait finds
    // no step. WinGetMsg must then report the failure and return FALSE, or this loop would not
    // end.
    pmtest::whenIdle([] {});
    EXPECT_NONFATAL_FAILURE(
        {
            while (WinGetMsg(layer.hab, &q, NULLHANDLE, 0, 0))
                WinDispatchMsg(layer.hab, &q);
        },
        "no idle step left");
}
