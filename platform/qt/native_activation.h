// Tells the core when a window of the program that is none of the layer's (Qt's file dialog,
// a palette) becomes active, so that no frame shows an active title bar meanwhile.
#pragma once

namespace pmqt {

// Once per driver; the layer's own windows report their activation themselves (PmWidget).
void watchNativeActivation();

}  // namespace pmqt
