#pragma once
// The keys of the suite settings file that the suite's own programs read beyond the
// platform's (drives, folders, printers, users file), with their defaults, and the settings
// a new company starts with.
//
//   data-drive = F          dataDrive of the shared state (the menu fills it)
//   data-directory = \      dataDirectory; "\" = the root of the data drive
//   program-suffix =        programSuffix; every program executable then carries it
//   printer-port = LPT1     printerPort the menu starts with
//   lines-per-page = 66     linesPerPage the menu starts with
#include <string>

#include "platform/settings.h"

namespace suite {

// The settings the programs run with: those the executable's frame loaded, unless a test
// put others in their place.
const platform::SuiteSettings& Settings();
void UseSettings(const platform::SuiteSettings& settings);

std::string DataDrive(const platform::SuiteSettings& settings);
std::string DataDirectory(const platform::SuiteSettings& settings);
std::string ProgramSuffix(const platform::SuiteSettings& settings);
std::string PrinterPort(const platform::SuiteSettings& settings);
int LinesPerPage(const platform::SuiteSettings& settings);

// Settings of a new installation: drive F is the data folder and the data directory its
// root; drive C, the current drive, is the work folder, which is the programs' current
// folder (SCREEN.REP, the printer files LPT1 .. COM2); the users file lies in the data
// folder; the programs are found in programFolder. Paths are made absolute.
platform::SuiteSettings NewInstallationSettings(const std::string& settingsPath, const std::string& dataFolder,
                                                const std::string& workFolder, const std::string& programFolder);

}  // namespace suite
