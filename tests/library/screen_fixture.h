#pragma once
// A workstation for the tests of what the library draws: the box pieces the frames are
// drawn with and the attribute byte of a colour pair, to build the expected screen from.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/core/workstation.h"
#include "support/support.h"

namespace screen_testing {

class ScreenTest : public ::testing::Test {
protected:
    testsupport::TestStation station;
    library::Workstation& ws = station.ws;

    // An empty page, white on blue, for the tests that draw on nothing.
    void clearScreen() {
        ws.screen.setColour(7, 1);
        ws.screen.clear();
    }
    // Box piece `slot` of the shared state, and `n` of them in a row.
    std::string piece(int slot) const { return ws.state.boxChars[slot]; }
    std::string pieces(int slot, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += piece(slot);
        return s;
    }
    static uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(((bg & 7) << 4) | (fg & 15)); }
};

}  // namespace screen_testing
