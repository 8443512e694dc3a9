#pragma once
// The log-in users of the suite: one plain text file (settings key users-file) with one
// line per user,
//
//   name:salt:hash:level
//
// where salt is the crypt(3) setting (method, cost and random salt, e.g. "$y$j9T$...") and
// hash is what crypt appends after it for the user's password; level is the password level
// "1".."9". The password itself is never stored. Lines starting with "#" and blank lines
// are ignored. The file is written whole to a copy that replaces it, readable by its owner
// only.
#include <optional>
#include <string>
#include <vector>

namespace suite {

struct UserEntry {
    std::string name;    // as typed at set-up; compared without regard to case
    std::string salt;    // crypt setting
    std::string hash;    // crypt output after the setting and its "$"
    std::string level;   // "1".."9"
};

// A user name is 1 to 20 printable characters without blanks or ":".
bool ValidUserName(const std::string& name);
bool ValidLevel(const std::string& level);

// Reads the users file; a missing file is an empty list. False with a reason when the file
// cannot be read or a line is not of the form above.
bool ReadUsers(const std::string& path, std::vector<UserEntry>& users, std::string& reason);
bool WriteUsers(const std::string& path, const std::vector<UserEntry>& users, std::string& reason);

// A new entry for name with a fresh random salt (yescrypt, or SHA-512 where the crypt
// library lacks it); nothing when no random bytes or no hash could be had.
std::optional<UserEntry> MakeUser(const std::string& name, const std::string& password, const std::string& level,
                                  std::string& reason);
// True when password hashes to the entry's hash under its salt.
bool VerifyPassword(const UserEntry& user, const std::string& password);
// The user of that name (any case), or nullptr.
const UserEntry* FindUser(const std::vector<UserEntry>& users, const std::string& name);

// Bytes from /dev/urandom; false when it cannot be read.
bool RandomBytes(unsigned char* out, size_t count);
// A password of letters and digits (no look-alikes such as 0/O and 1/l), from /dev/urandom.
std::string RandomPassword(size_t length = 12);

}  // namespace suite
