// The quick reminder benchmark's floor: one fill and eleven lines of text drawn straight into
// an image of the box's size with QPainter, with no window layer in between.
#pragma once

#include <memory>

class TextBoxFloor {
public:
    TextBoxFloor(int width, int height);
    ~TextBoxFloor();
    void draw();

private:
    struct Image;
    std::unique_ptr<Image> image_;
};
