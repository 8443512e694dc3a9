/*
 * Keeps the suite's users in a text file with one name:salt:hash:level line each, and makes and
 * checks their password hashes with the crypt library. MakeUser turns a password into an entry,
 * WriteUsers replaces the whole file with a list of entries, ReadUsers loads it again, and
 * FindUser with VerifyPassword serves a log-in. The salt field holds the complete crypt setting,
 * method prefix included, so each entry tells how its hash is to be recomputed.
 */
#include "suite/users.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "library/core/prelude.h"

namespace suite {

namespace {

std::vector<std::string> splitColons(const std::string& line) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, ':')) parts.push_back(part);
    // getline yields no empty part after a final colon. Adding it makes "a:b:c:" four parts, so
    // the reader sees an empty level rather than a missing field.
    if (!line.empty() && line.back() == ':') parts.emplace_back();
    return parts;
}

// crypt_rn over a zeroed work area; empty when the library refuses the setting.
std::string hashWith(const std::string& password, const std::string& setting) {
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char* result = crypt_rn(password.c_str(), setting.c_str(), &data, sizeof data);
    std::string out;
    // The crypt library may report failure by a string that starts with "*", which must not pass
    // for a hash.
    if (result != nullptr && result[0] != '*') out = result;
    // The work area held data derived from the password; a plain memset just before the return
    // could be optimised away.
    explicit_bzero(&data, sizeof data);
    return out;
}

// Differences are gathered over the full length instead of stopping at the first, so the time
// taken does not tell how many leading bytes matched.
bool sameBytes(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

bool ValidUserName(const std::string& name) {
    if (name.empty() || name.size() > 20) return false;
    for (unsigned char c : name) {
        // A colon would split the name into two fields of the file. The unsigned type makes bytes
        // above 0x7F compare as large values, so they are refused too.
        if (c <= ' ' || c >= 0x7F || c == ':') return false;
    }
    return true;
}

bool ValidLevel(const std::string& level) { return level.size() == 1 && level[0] >= '1' && level[0] <= '9'; }

bool ReadUsers(const std::string& path, std::vector<UserEntry>& users, std::string& reason) {
    users.clear();
    std::ifstream in(path);
    if (!in) {
        // A file that does not exist counts as an empty user list and is no error.
        if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) return true;
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto parts = splitColons(line);
        // One bad line fails the whole read. The entries before it are already in users, so the
        // list is complete only when the result is true.
        if (parts.size() != 4 || !ValidUserName(parts[0]) || parts[1].empty() || parts[2].empty() ||
            !ValidLevel(parts[3])) {
            reason = path + ": line " + std::to_string(lineNumber) + " is not name:salt:hash:level";
            return false;
        }
        users.push_back(UserEntry{parts[0], parts[1], parts[2], parts[3]});
    }
    return true;
}

bool WriteUsers(const std::string& path, const std::vector<UserEntry>& users, std::string& reason) {
    std::string text = "# name:salt:hash:level (crypt(3) settings and hashes; no password is kept)\n";
    for (const auto& user : users) text += user.name + ":" + user.salt + ":" + user.hash + ":" + user.level + "\n";

    // The new text goes to a file beside the old one and takes its place by rename, so a reader
    // finds either the old list or the new one. The fsync comes before the rename so that the new
    // name does not point to unwritten data.
    const std::string copy = path + ".new";
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = copy + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // Saved here because close may change errno.
    const int err = errno;
    // close stands first so that the descriptor is released even when the write failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        reason = copy + ": " + std::strerror(err);
        ::unlink(copy.c_str());
        return false;
    }
    if (::rename(copy.c_str(), path.c_str()) != 0) {
        reason = path + ": " + std::strerror(errno);
        ::unlink(copy.c_str());
        return false;
    }
    return true;
}

bool RandomBytes(unsigned char* out, size_t count) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t got = 0;
    // read may deliver fewer bytes than asked for, so it is repeated. A signal only causes another
    // try; an error or end of file ends the loop and makes the result false.
    while (got < count) {
        const ssize_t n = ::read(fd, out + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got == count;
}

std::optional<UserEntry> MakeUser(const std::string& name, const std::string& password, const std::string& level,
                                  std::string& reason) {
    if (!ValidUserName(name)) {
        reason = "a user name is 1 to 20 characters without blanks or \":\"";
        return std::nullopt;
    }
    if (!ValidLevel(level)) {
        reason = "a level is one digit 1 to 9";
        return std::nullopt;
    }
    unsigned char random[32];
    if (!RandomBytes(random, sizeof random)) {
        reason = "no random bytes from /dev/urandom";
        return std::nullopt;
    }
    std::string hashed;
    std::string setting;
    // yescrypt is tried first and SHA-512 crypt is the fallback when the library cannot make a
    // setting or a hash with it. The 0 below asks for the method's default cost.
    for (const char* prefix : {"$y$", "$6$"}) {
        char buffer[CRYPT_GENSALT_OUTPUT_SIZE];
        if (crypt_gensalt_rn(prefix, 0, reinterpret_cast<const char*>(random), sizeof random, buffer,
                             sizeof buffer) == nullptr) {
            continue;
        }
        setting = buffer;
        hashed = hashWith(password, setting);
        if (!hashed.empty()) break;
    }
    explicit_bzero(random, sizeof random);
    // The result must be the setting, a "$" and a non-empty hash, because only the part after the
    // "$" is stored and VerifyPassword joins the pieces again.
    if (hashed.empty() || hashed.size() <= setting.size() + 1 || hashed.compare(0, setting.size(), setting) != 0) {
        reason = "the crypt library made no password hash";
        return std::nullopt;
    }
    return UserEntry{name, setting, hashed.substr(setting.size() + 1), level};
}

// Recomputes the hash from the stored setting. An empty result, given when the library refuses the
// setting, never counts as a match.
bool VerifyPassword(const UserEntry& user, const std::string& password) {
    const std::string hashed = hashWith(password, user.salt);
    return !hashed.empty() && sameBytes(hashed, user.salt + "$" + user.hash);
}

// Case is ignored and the first match wins. The pointer leads into the caller's vector and holds
// only until that vector changes; null means no such user.
const UserEntry* FindUser(const std::vector<UserEntry>& users, const std::string& name) {
    const std::string wanted = library::UpperCase(name);
    for (const auto& user : users) {
        if (library::UpperCase(user.name) == wanted) return &user;
    }
    return nullptr;
}

std::string RandomPassword(size_t length) {
    // Leaves out l, o, I, O, 0 and 1, which are easily misread.
    static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr size_t size = sizeof alphabet - 1;   // 56
    std::string password;
    unsigned char byte;
    while (password.size() < length) {
        // An empty password reports that no random bytes came, so callers must test for it.
        if (!RandomBytes(&byte, 1)) return {};
        // 256 / 56 * 56 is 224: bytes 224 to 255 are drawn again, and each of the 56 characters is
        // left with exactly 4 byte values.
        if (byte >= 256 / size * size) continue;   // no bias towards the first letters
        password += alphabet[byte % size];
    }
    return password;
}

}  // namespace suite
