/*
 * Flattens a hand-over packet into little-endian bytes, passes them through a sealed memory file
 * to the program that replaces this one, and rebuilds the packet there. Going out, execProgram
 * checks the program, has writePacketDescriptor encode and store the packet, and puts the file on
 * descriptor 3 before the exec. Coming in, receiveHandOver has readPacketDescriptor load the bytes
 * and decodePacket check them. Encoders and decoders must change together, since only their
 * matching sequence of calls fixes the field order.
 */
#include "platform/handover.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr char PacketMagic[8] = {'K', 'V', 'H', 'A', 'N', 'D', '0', '1'};
constexpr uint16_t PacketVersion = 1;
constexpr uint8_t ScreenVersion = 1;
constexpr size_t ScreenCells = static_cast<size_t>(Screen::Rows) * Screen::Cols;
// One version byte, two bytes for each cell of both pages, then seven single bytes from cursor row
// to function-key line; 2000 cells would give 1 + 8000 + 7 = 8008. A field added to encodeScreen
// must be counted here, or decodeScreen refuses the result.
constexpr size_t ScreenBytes = 1 + 2 * ScreenCells * 2 + 7;
// A packet larger than this is not one of ours; it keeps a damaged length from allocating.
constexpr size_t MaxPacket = 16 * 1024 * 1024;

struct Writer {
    std::vector<uint8_t> bytes;
    void put8(uint8_t v) { bytes.push_back(v); }
    void put16(uint16_t v) {
        put8(static_cast<uint8_t>(v));
        put8(static_cast<uint8_t>(v >> 8));
    }
    void put32(uint32_t v) {
        put16(static_cast<uint16_t>(v));
        put16(static_cast<uint16_t>(v >> 16));
    }
    void putBlob(const void* data, size_t size) {
        put32(static_cast<uint32_t>(size));
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};

// Once a read runs short, ok stays false and later reads yield zero or leave their target alone,
// so decodePacket can test it once at the end. The position never passes bytes.size(), which keeps
// the subtraction in need from wrapping.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool ok = true;
    bool need(size_t n) {
        if (!ok || bytes.size() - at < n) ok = false;
        return ok;
    }
    uint8_t get8() { return need(1) ? bytes[at++] : 0; }
    uint16_t get16() {
        // The low byte is read in its own statement because | does not fix the order of its
        // operands; bytes 34 12 (hex) give 0x1234.
        const uint16_t lo = get8();
        return static_cast<uint16_t>(lo | (get8() << 8));
    }
    uint32_t get32() {
        const uint32_t lo = get16();
        return lo | (static_cast<uint32_t>(get16()) << 16);
    }
    template <class Out> void getBlob(Out& out) {
        const uint32_t size = get32();
        if (!need(size)) return;
        out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
};

// With neither '/' nor '.' allowed, a name such as ../x cannot lead out of the program folder.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::vector<uint8_t> encodeScreen(const Screen& screen) {
    Writer w;
    w.put8(ScreenVersion);
    for (int p = 0; p < 2; ++p)
        for (const Cell& cell : screen.page(p)) {
            w.put8(cell.ch);
            w.put8(cell.attr);
        }
    w.put8(static_cast<uint8_t>(screen.cursorRow()));
    w.put8(static_cast<uint8_t>(screen.cursorCol()));
    w.put8(screen.cursorVisible() ? 1 : 0);
    w.put8(static_cast<uint8_t>(screen.foreground()));
    w.put8(static_cast<uint8_t>(screen.background()));
    w.put8(static_cast<uint8_t>(screen.border()));
    w.put8(screen.functionKeyLine() ? 1 : 0);
    // A member of a local is not moved on return by itself; without std::move the bytes would be
    // copied.
    return std::move(w.bytes);
}

bool decodeScreen(const std::vector<uint8_t>& bytes, Screen& screen) {
    // The exact size is settled here, so the unguarded reads below stay in range and a refused
    // screen is left unchanged.
    if (bytes.size() != ScreenBytes || bytes[0] != ScreenVersion) return false;
    size_t at = 1;
    for (int p = 0; p < 2; ++p) {
        Screen::Page& page = screen.page(p);
        for (Cell& cell : page) {
            cell.ch = bytes[at++];
            cell.attr = bytes[at++];
        }
    }
    const int row = bytes[at++];
    const int col = bytes[at++];
    const bool visible = bytes[at++] != 0;
    const int fg = bytes[at++];
    const int bg = bytes[at++];
    const int border = bytes[at++];
    const bool functionKeyLine = bytes[at++] != 0;
    screen.setFunctionKeyLine(functionKeyLine);
    screen.setColour(fg, bg);
    screen.setBorder(border);
    screen.locate(row, col);
    screen.setCursorVisible(visible);
    return true;
}

std::vector<uint8_t> encodePacket(const HandOverPacket& packet) {
    Writer w;
    w.bytes.assign(PacketMagic, PacketMagic + sizeof PacketMagic);
    w.put16(PacketVersion);
    w.putBlob(packet.settingsPath.data(), packet.settingsPath.size());
    w.put8(packet.hasState ? 1 : 0);
    // The blob is written even when the flag is false, with length zero, so the field order never
    // varies. With an empty path and neither part, a packet is 8 + 2 + 4 + 1 + 4 + 1 + 4 = 24
    // bytes.
    w.putBlob(packet.state.data(), packet.hasState ? packet.state.size() : 0);
    w.put8(packet.hasScreen ? 1 : 0);
    const std::vector<uint8_t> screen = packet.hasScreen ? encodeScreen(packet.screen) : std::vector<uint8_t>{};
    w.putBlob(screen.data(), screen.size());
    return std::move(w.bytes);
}

bool decodePacket(const std::vector<uint8_t>& bytes, HandOverPacket& packet) {
    if (bytes.size() < sizeof PacketMagic || std::memcmp(bytes.data(), PacketMagic, sizeof PacketMagic) != 0)
        return false;
    Reader r{bytes, sizeof PacketMagic};
    if (r.get16() != PacketVersion) return false;

    // Fields go into a local first, so the caller's packet changes only once the whole input is
    // accepted.
    HandOverPacket read;
    r.getBlob(read.settingsPath);
    read.hasState = r.get8() != 0;
    r.getBlob(read.state);
    read.hasScreen = r.get8() != 0;
    std::vector<uint8_t> screen;
    r.getBlob(screen);
    // A packet cut short shows up here through ok, and bytes left over after the last field are
    // refused too.
    if (!r.ok || r.at != bytes.size()) return false;
    if (read.hasScreen && !decodeScreen(screen, read.screen)) return false;
    if (!read.hasState) read.state.clear();
    packet = std::move(read);
    return true;
}

int writePacketDescriptor(const HandOverPacket& packet, std::string& reason) {
    const std::vector<uint8_t> bytes = encodePacket(packet);
    // Sealing must be allowed at creation, otherwise F_ADD_SEALS below is refused.
    const int fd = ::memfd_create("handover", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        reason = std::string("cannot create the hand-over packet: ") + std::strerror(errno);
        return -1;
    }
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        // errno is read before close, which may overwrite it.
        reason = std::string("cannot write the hand-over packet: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // Read from the start by whoever inherits it, and sealed, so the packet the next program
    // reads is exactly the one written here.
    ::lseek(fd, 0, SEEK_SET);
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

bool readPacketDescriptor(int fd, HandOverPacket& packet) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size < static_cast<off_t>(sizeof PacketMagic) || static_cast<size_t>(st.st_size) > MaxPacket) return false;

    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // pread takes an explicit offset, so a descriptor that proves not to hold a packet keeps
        // its file position.
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return decodePacket(bytes, packet);
}

bool receiveHandOver(HandOverPacket& packet) {
    if (::fcntl(HandOverDescriptor, F_GETFD) == -1) return false;
    if (!readPacketDescriptor(HandOverDescriptor, packet)) return false;
    ::close(HandOverDescriptor);
    return true;
}

bool programAvailable(const std::string& programFolder, const std::string& name) {
    if (!plainName(name)) return false;
    const std::string path = programFolder + "/" + name;
    struct stat st {};
    // A directory can pass the X_OK test as well, hence the check for a regular file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool execProgram(const std::string& programFolder, const std::string& name, const HandOverPacket& packet,
                 std::string& reason) {
    if (!programAvailable(programFolder, name)) {
        reason = "no program " + name + " in " + programFolder;
        return false;
    }
    const std::string path = programFolder + "/" + name;

    // Whatever holds descriptor 3 now is put aside, to be put back should the exec fail.
    const int savedFlags = ::fcntl(HandOverDescriptor, F_GETFD);
    // The copy gets the lowest free number from 10 up, clear of descriptor 3, and is close-on-exec
    // so that a successful exec does not pass it on.
    const int saved = savedFlags == -1 ? -1 : ::fcntl(HandOverDescriptor, F_DUPFD_CLOEXEC, 10);

    const int fd = writePacketDescriptor(packet, reason);
    if (fd < 0) {
        if (saved >= 0) ::close(saved);
        return false;
    }

    bool placed;
    // The new file lands on 3 itself when that number was free and the lower ones were taken.
    if (fd == HandOverDescriptor) {
        placed = ::fcntl(fd, F_SETFD, 0) == 0;   // dup2 onto itself would leave close-on-exec set
    } else {
        placed = ::dup2(fd, HandOverDescriptor) == HandOverDescriptor;   // the copy is inherited
        ::close(fd);
    }
    if (placed) {
        char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
        ::execv(path.c_str(), argv);
        // execv returns only on failure, so from here on the old program carries on and descriptor
        // 3 is given back.
        reason = "cannot start " + path + ": " + std::strerror(errno);
    } else {
        reason = std::string("cannot pass the hand-over packet: ") + std::strerror(errno);
    }

    ::close(HandOverDescriptor);
    if (saved >= 0) {
        ::dup2(saved, HandOverDescriptor);
        ::fcntl(HandOverDescriptor, F_SETFD, savedFlags);
        ::close(saved);
    }
    return false;
}

}  // namespace platform
