// The floor of the event editor benchmark (bench/event_editor.cpp): a plain Qt dialog with the
// editor's widgets, as many and of the same kinds (13 labels, 2 line edits, 5 check boxes,
// 8 spin boxes, 3 group boxes, 5 radio buttons, 3 push buttons) at the editor's places and
// with its texts and values, created, filled and shown modal until its first paint has been
// handed to the X server, then rejected. Runs on the display in DISPLAY.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// The editor's dialog units to pixels, as the window layer's default font gives them: the
// dialog is 356 x 252 units, and this factor makes the floor's dialog as large as the editor.
constexpr double UnitX = 2.0, UnitY = 1.9;
constexpr int DialogCx = 356, DialogCy = 252;

// Dialog units (origin at the lower left) to a widget rectangle (origin at the top left).
void place(QWidget* w, int x, int y, int cx, int cy)
{
    w->setGeometry(int(x * UnitX), int((DialogCy - y - cy) * UnitY), int(cx * UnitX),
                   int(cy * UnitY));
}

class FloorDialog : public QDialog {
public:
    FloorDialog()
    {
        setWindowTitle("Enter/Modify Event...");
        resize(int(DialogCx * UnitX), int(DialogCy * UnitY));
        auto label = [&](const char* text, int x, int y, int cx) {
            place(new QLabel(text, this), x, y, cx, 8);
        };
        auto check = [&](const char* text, int x, int y, int cx, bool on) {
            auto* c = new QCheckBox(text, this);
            c->setChecked(on);
            place(c, x, y, cx, 10);
        };
        auto spin = [&](int x, int y, int cx, int low, int high, int value) {
            auto* s = new QSpinBox(this);
            s->setRange(low, high);
            s->setValue(value);
            place(s, x, y, cx, 12);
        };
        auto radio = [&](const char* text, int x, int y, int cx, bool on) {
            auto* r = new QRadioButton(text, this);
            r->setChecked(on);
            place(r, x, y, cx, 10);
        };
        auto group = [&](const char* text, int x, int y, int cx, int cy) {
            place(new QGroupBox(text, this), x, y, cx, cy);
        };
        auto button = [&](const char* text, int x, int y, int cx) {
            place(new QPushButton(text, this), x, y, cx, 14);
        };
        auto field = [&](const char* text, int x, int y, int cx) {
            auto* e = new QLineEdit(text, this);
            place(e, x, y, cx, 10);
            return e;
        };
        // Back to front as the editor stacks them: group boxes first, so the rest shows.
        group("To-Do List", 240, 154, 110, 60);
        group("Repetition Options", 6, 112, 344, 36);
        group("Reminder At Time of Event", 6, 26, 344, 80);
        label("Event Name:", 8, 234, 54);
        QLineEdit* name = field("Dentist at half past nine", 64, 233, 284);
        check("Mark item as completed", 64, 219, 140, false);
        label("Date ", 8, 204, 54);
        label("of Event:", 8, 196, 54);
        spin(64, 198, 76, 1, 12, 3);
        spin(146, 198, 36, 1, 31, 12);
        spin(188, 198, 44, 1900, 2999, 2024);
        label("month", 64, 188, 76);
        label("day", 146, 188, 36);
        label("year", 188, 188, 44);
        label("Time ", 8, 172, 54);
        label("of Event:", 8, 164, 54);
        spin(64, 166, 36, 0, 23, 9);
        spin(106, 166, 36, 0, 59, 30);
        label("hour", 64, 156, 36);
        label("min", 106, 156, 36);
        check("Show event on to-do list", 246, 192, 104, true);
        label("Show # of days in advance:", 246, 178, 104);
        spin(246, 162, 40, 0, 255, 7);
        check("Display this event every month for the year specified", 12, 129, 332, false);
        check("Display this event for every year", 12, 117, 332, false);
        check("Event reminder", 12, 88, 100, true);
        radio("", 12, 74, 10, true);
        spin(26, 73, 40, 0, 255, 15);
        label("minutes before", 70, 75, 64);
        radio("", 12, 59, 10, false);
        spin(26, 58, 40, 0, 255, 0);
        label("days before", 70, 60, 64);
        radio("Visually", 146, 88, 60, true);
        radio("Audibly", 146, 74, 60, false);
        radio("Both", 146, 60, 60, false);
        button("Reminder Sound", 12, 34, 76);
        field("DEFAULT.WAV", 96, 36, 246);
        button("OK", 6, 6, 56);
        button("Cancel", 68, 6, 56);
        name->setFocus();
        name->selectAll();
    }
    bool painted = false;
    Clock::time_point paintedAt;

protected:
    // The first paint of the dialog starts the sync of its backing store, which paints the
    // widgets inside it after it and then flushes; the posted event runs once that is done.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !paintPosted) {
            paintPosted = true;
            QCoreApplication::postEvent(this, new QEvent(PaintedEvent));
        } else if (e->type() == PaintedEvent) {
            painted = true;
            paintedAt = Clock::now();
            reject();
            return true;
        }
        return QDialog::event(e);
    }

private:
    static constexpr QEvent::Type PaintedEvent = QEvent::Type(QEvent::User + 1);
    bool paintPosted = false;
};

void BM_FloorOpenQtDialog(benchmark::State& state)
{
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        FloorDialog dialog;
        dialog.exec();
        if (!dialog.painted) {
            state.SkipWithError("the dialog closed before it was painted");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(dialog.paintedAt - start).count());
        state.counters["widgets"] = double(dialog.children().size());
        state.counters["width"] = dialog.width();
        state.counters["height"] = dialog.height();
    }
}
BENCHMARK(BM_FloorOpenQtDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (const char* given = std::getenv("NUDGELET_BENCH_DISPLAY"))
        setenv("DISPLAY", given, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
