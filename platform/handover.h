#pragma once
// Hand-over by exec. Every program is its own executable; a hand-over replaces the running
// program by the one of the given name from the program folder. What travels with it (the
// settings file's path, the serialised shared state and tail, the screen with both pages,
// cursor, colours and the function-key line) is written into a private anonymous memory file that the new program
// inherits on a fixed descriptor. Nothing goes on the command line or into a file another
// user could read or write. The receiving program reads and closes that descriptor first
// thing; a packet is recognised by its magic, so a stray descriptor 3 is left alone.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace platform {

// The descriptor the packet arrives on.
constexpr int HandOverDescriptor = 3;

struct HandOverPacket {
    std::string settingsPath;        // the suite settings file the sender ran with
    bool hasState = false;           // false after a restart of the start program
    std::vector<uint8_t> state;      // the shared state and tail, in the library's serialised form
    bool hasScreen = false;
    Screen screen;                   // video memory outlives a program, as it did on DOS
};

// The screen as bytes: both pages, cursor, visibility, colours, border, function-key line.
std::vector<uint8_t> encodeScreen(const Screen& screen);
bool decodeScreen(const std::vector<uint8_t>& bytes, Screen& screen);

// The packet as bytes (magic, version, then the fields); decoding refuses anything else.
std::vector<uint8_t> encodePacket(const HandOverPacket& packet);
bool decodePacket(const std::vector<uint8_t>& bytes, HandOverPacket& packet);

// Writes the packet into a new sealed memory file and returns its descriptor (close-on-exec),
// or -1 with the reason.
int writePacketDescriptor(const HandOverPacket& packet, std::string& reason);
// Reads a packet from a descriptor without moving or closing it; false when the descriptor
// holds no packet (not a file, no magic, damaged).
bool readPacketDescriptor(int fd, HandOverPacket& packet);
// At start: takes the packet from HandOverDescriptor and closes it; false (descriptor left
// as it was) when the program was not started by a hand-over.
bool receiveHandOver(HandOverPacket& packet);

// A program name answers when it is a plain name (letters, digits, "-", "_", no path) and
// an executable file of that name is in the folder.
bool programAvailable(const std::string& programFolder, const std::string& name);

// Replaces this process by the program `name` of the folder with the packet on
// HandOverDescriptor. Returns only when that failed, with the reason; the process is then
// as it was before the call.
bool execProgram(const std::string& programFolder, const std::string& name, const HandOverPacket& packet,
                 std::string& reason);

}  // namespace platform
