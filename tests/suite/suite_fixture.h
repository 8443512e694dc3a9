#pragma once
// A workstation for the suite's programs: a temporary folder that is the data drive F, the
// current drive and the work folder at once, with the suite settings of a new installation
// put in place for the programs, and a company written into it on request.
#include <string>
#include <vector>

#include "library/files/sysparam.h"
#include "platform/settings.h"
#include "suite/companysetup.h"
#include "suite/suitesettings.h"
#include "support/support.h"

namespace suitetest {

struct SuiteStation : testsupport::TestStation {
    SuiteStation() {
        settings = suite::NewInstallationSettings(folder.file("suite.settings"), folder.path(), folder.path(),
                                                  folder.path());
        suite::UseSettings(settings);
        ws.paths = settings.paths();
        ws.state.dataDrive = suite::DataDrive(settings);
        ws.state.dataDirectory = suite::DataDirectory(settings);
    }

    // Writes SYSPARAM as the company set-up would for this set.
    void writeParameters(const library::SystemParameterSet& set) {
        library::WriteSystemParameters(ws, set);
        ws.files.closeAll();
    }

    // Types each text and presses Enter after it.
    void typeLines(const std::vector<std::string>& lines) {
        for (const auto& line : lines) keyboard.typeText(line).enter();
    }

    platform::SuiteSettings settings;
};

}  // namespace suitetest
