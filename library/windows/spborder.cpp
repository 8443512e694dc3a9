// SPBORDER: the full-width single frame of the entry screens, columns 1 to 79.
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

void SPBORDER(Workstation& ws, int top, int innerRows) {
    using draw::box;
    using draw::repeat;
    ws.screen.setForeground(draw::colour(ws, frameColour));
    draw::put(ws, top, 1, box(ws, 0) + repeat(box(ws, 9), 77) + box(ws, 1));
    for (int i = 1; i <= innerRows; ++i) draw::put(ws, top + i, 1, box(ws, 8) + std::string(77, ' ') + box(ws, 8));
    draw::put(ws, top + innerRows + 1, 1, box(ws, 2) + repeat(box(ws, 9), 77) + box(ws, 3));
    ws.screen.setForeground(draw::colour(ws, normalColour));
}

}  // namespace library
