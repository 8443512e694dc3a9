#pragma once
// The suite settings: one plain text file of "key = value" lines, read by every executable.
//
//   drive.F = /srv/accounts          data drive letters to host folders
//   current-drive = F                drive of names without a drive letter
//   current-folder = /srv/work       the programs' current folder (SCREEN.REP, KORSHELL.BAT)
//   program-folder = /opt/suite/bin  where the programs are found for a hand-over
//   printer.LPT1 = /dev/usb/lp0      a port to a file or character device
//   printer.LPT2 = lp:office         a port to a print queue (submitted with lp)
//   users-file = /srv/accounts/USERS.DAT   the log-in users of the start program
//
// Blank lines and lines starting with "#" are ignored; keys are read without regard to case.
// Relative folders are taken from the folder of the settings file itself.
//
// Defaults, so that a missing key (or a missing file) still gives a working suite: the
// current drive is the first drive named, or C on the settings file's folder when none is;
// the current folder is the current drive's folder; a printer port is a file of the port's
// name in the current folder; the users file is USERS.DAT in the current folder; the
// programs are beside the running executable. Without any file, the folder the program was
// started in stands for the settings file's folder.
#include <map>
#include <string>

#include "platform/files.h"

namespace platform {

struct SuiteSettings {
    std::string path;                          // the settings file itself
    std::map<std::string, std::string> values; // every key as read

    std::string get(const std::string& key, const std::string& fallback = "") const;
    PathSettings paths() const;                // drives, current drive and folder
    std::string programFolder() const;
    std::string printerTarget(const std::string& port) const;   // default: port name in the current folder
    std::string usersFile() const;
};

// Reads a settings file; false with a reason when it cannot be read.
bool loadSettings(const std::string& path, SuiteSettings& settings, std::string& reason);
bool saveSettings(const SuiteSettings& settings, std::string& reason);

}  // namespace platform
