// The floor of the start-up benchmark: the least a Qt program does to show what Nudgelet shows
// at start-up, two frameless windows placed as Nudgelet places them, one painting a 6 x 7 grid
// of day numbers, the next ones at each click. bench/startup.sh starts it in turn with Nudgelet
// and compares; bench/month_navigation.sh clicks on both.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class GridWindow : public QWidget {
protected:
    // A click shows the next "month": the numbers move on by one.
    void mousePressEvent(QMouseEvent*) override
    {
        ++first_;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(204, 204, 204));
        const int columns = 7, rows = 6;
        const double cellWidth = width() / double(columns);
        const double cellHeight = height() / double(rows);
        painter.setPen(Qt::black);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                QRectF cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
                painter.drawRect(cell);
                painter.drawText(cell.adjusted(2, 2, -4, -2), Qt::AlignRight | Qt::AlignTop,
                                 QString::number(first_ + row * columns + column));
            }
    }

private:
    int first_ = 1;
};

class ListWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 0));
    }
};

// Fractions of the screen, as Nudgelet's default placement (x from the left, y from the bottom).
void place(QWidget& window, const QRect& screen, double x, double y, double cx, double cy)
{
    int width = int(cx * screen.width());
    int height = int(cy * screen.height());
    int bottom = int(y * screen.height());
    window.setGeometry(int(x * screen.width()), screen.height() - bottom - height, width, height);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    ListWindow list;
    list.setWindowFlags(Qt::FramelessWindowHint);
    list.setWindowTitle("Floor List");
    place(list, screen, 0.02, 0.02, 0.25, 0.25);
    GridWindow grid;
    grid.setWindowFlags(Qt::FramelessWindowHint);
    grid.setWindowTitle("Floor");
    place(grid, screen, 0.2, 0.2, 0.75, 0.75);
    list.show();
    grid.show();
    return application.exec();
}
