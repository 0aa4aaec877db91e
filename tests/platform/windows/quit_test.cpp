// A request to end (WM_QUIT) that finds the program in message boxes: every box ends at once,
// and the widgets of the boxes destroyed on the way go at once too, whichever loop runs and
// however deep, instead of waiting for a Qt loop the program never returns to.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "fixture.h"
#include "platform/core/modal.h"

using namespace pltest;

namespace {

// The widgets Qt still has, deleted later or not.
int liveWidgets()
{
    return int(QApplication::allWidgets().size());
}

QWidget* widgetOf(HWND hwnd)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("pmHwnd").toUInt() == hwnd)
            return w;
    return nullptr;
}

// The boxes run with no test hook: nothing answers them but the quit.
class QuitTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        hooks = pmcore::modalObserver();
        pmcore::setModalObserver(nullptr);
    }
    void TearDown() override
    {
        pmcore::setModalObserver(hooks);
        QMSG m;
        while (WinPeekMsg(layer.hab, &m, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        LayerTest::TearDown();
    }
    ULONG box(HWND owner)
    {
        return WinMessageBox(HWND_DESKTOP, owner, "Line 7 of the calendar cannot be read.", "Error",
                             0, MB_OK | MB_ERROR | MB_MOVEABLE);
    }

    pmcore::ModalObserver* hooks = nullptr;
};

constexpr int Boxes = 300;
constexpr int Depth = 12;
// The owner window's own widget and whatever Qt keeps besides, not one per box.
constexpr int Slack = 4;

}  // namespace

TEST_F(QuitTest, BoxesInSequenceAfterAQuitAreFreedAsTheyEnd)
{
    HWND owner = makeTopLevel(10, 10, 200, 100);
    pmtest::runUntilIdle();
    const int before = liveWidgets();
    WinPostQueueMsg(layer.hmq, WM_QUIT, MPVOID, MPVOID);
    for (int i = 0; i < Boxes; ++i)
        box(owner);
    EXPECT_LE(liveWidgets(), before + Slack) << "widgets of " << Boxes << " ended boxes";
    QMSG m;
    EXPECT_TRUE(WinPeekMsg(layer.hab, &m, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        << "the quit goes on to the program's loop";
}

// Each box's loop opens the next box from a posted message; the innermost posts the quit.
TEST_F(QuitTest, NestedBoxesAllEndAndAreFreed)
{
    HWND owner = makeTopLevel(10, 10, 200, 100);
    pmtest::runUntilIdle();
    const int before = liveWidgets();
    int depth = 0, deepest = 0, ended = 0;
    recorder().handlers[WM_USER] = [&](HWND hwnd, MPARAM, MPARAM) {
        deepest = std::max(deepest, ++depth);
        if (depth < Depth)
            WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
        else
            WinPostQueueMsg(layer.hmq, WM_QUIT, MPVOID, MPVOID);
        box(hwnd);
        ++ended;
        --depth;
        return MRVOID;
    };
    WinSendMsg(owner, WM_USER, MPVOID, MPVOID);
    EXPECT_EQ(deepest, Depth);
    EXPECT_EQ(ended, Depth);
    EXPECT_LE(liveWidgets(), before + Slack);
}

// A click's handler (inside Qt's dispatch of the mouse event) runs the boxes, and destroys the
// window it was clicked on: the boxes go at once, the clicked window's widget only once Qt's
// handler has returned.
TEST_F(QuitTest, BoxesRunFromAQtHandlerAreFreedAndTheClickedWidgetOutlivesItsHandler)
{
    HWND owner = makeTopLevel(10, 10, 200, 100);
    HWND clicked = makeTopLevel(300, 10, 100, 100);
    pmtest::runUntilIdle();
    QWidget* widget = widgetOf(clicked);
    ASSERT_NE(widget, nullptr);
    const int before = liveWidgets();
    int inside = -1;
    recorder().handlers[WM_BUTTON1DOWN] = [&](HWND hwnd, MPARAM, MPARAM) {
        WinPostQueueMsg(layer.hmq, WM_QUIT, MPVOID, MPVOID);
        for (int i = 0; i < Boxes; ++i)
            box(owner);
        inside = liveWidgets();
        WinDestroyWindow(hwnd);
        return MRFROMLONG(TRUE);
    };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(350, 50), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    EXPECT_LE(inside, before + Slack) << "widgets of " << Boxes << " boxes ended in a handler";
    EXPECT_EQ(WinIsWindow(layer.hab, clicked), FALSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widgetOf(clicked), nullptr) << "the clicked window's widget is deleted later";
}
