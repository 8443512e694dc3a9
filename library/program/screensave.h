#pragma once
// Saving and restoring rectangles of the text screen. Pop-up windows, pick lists, the
// calendar, the printer dialog and the command shell cover part of the screen and put
// back what was there when they close. The saved form is a byte string that callers
// keep as an ordinary text:
//
//   byte 1                  width - 1
//   byte 2                  height - 1
//   bytes 3 .. 2 + 2*w*h    the cells row by row, top row first, each row left to
//                           right, each cell its character byte then its attribute
//   last 2 bytes            two blanks, not used
//
// so its length is 2 * width * height + 4 (a one-cell save is 6 bytes). The cursor and
// the current colours are left alone by both routines.
#include <string>

namespace library {

struct Workstation;

using ScreenSaveBuffer = std::string;

// Length of the saved form of a rectangle of width x height cells.
constexpr std::size_t screenSaveLength(int width, int height) {
    return static_cast<std::size_t>(2 * width * height + 4);
}

// Saves rows top..bottom, columns left..right into buffer. A rectangle with a corner off
// the 80 x 25 screen (or turned inside out) leaves buffer as it was.
void SPGETBKG(Workstation& ws, int top, int left, int bottom, int right, ScreenSaveBuffer& buffer);

// Writes a saved rectangle back with its top left corner at row, col. Nothing happens
// when the corner is off the screen or when the buffer is shorter than its size bytes
// say; cells that would fall past the right or bottom edge are left out.
void SPPUTBKG(Workstation& ws, int row, int col, const ScreenSaveBuffer& buffer);

// Suspends the program for a command shell (the shell key) and puts the screen, the
// colours and the cursor back afterwards.
void SPSHELL(Workstation& ws);

}  // namespace library
