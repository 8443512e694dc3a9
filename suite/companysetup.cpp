/*
 * Sets up a company on disk from a CompanySetup: settings file, system parameters, jobs when job
 * costing is on, and the user. CreateCompany fixes the order, and a step that fails ends it with a
 * reason. The settings decide where SYSPARAM and the users file lie, so they are settled before
 * either path is worked out. CompanyParameters only builds the records; the user list is extended
 * in memory early on and written last.
 */
#include "suite/companysetup.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "invoices/jobfiles.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "library/core/workstation.h"
#include "platform/keyboard.h"
#include "suite/calendar.h"
#include "suite/company.h"
#include "suite/suitesettings.h"
#include "suite/users.h"

namespace suite {

namespace fs = std::filesystem;

namespace {

// Default state with the drive and directory of the settings, so that SystemParametersPath and the
// Workstation that writes the records start from the same data location.
library::SharedState dataState(const platform::SuiteSettings& settings) {
    library::SharedState state = library::defaultSharedState();
    state.dataDrive = DataDrive(settings);
    state.dataDirectory = DataDirectory(settings);
    return state;
}

// Success is judged by the error code and not by the return value, because create_directories
// returns false without an error when the folder is already there.
bool makeFolder(const std::string& folder, std::string& reason) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        reason = "cannot create " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

// The first rule broken sets the reason and ends the chain. The result is read from the reason
// itself, so the caller has to pass it in empty. A lastMonth of 13, for example, passes the tests
// of name, country and working date and stops at the month test.
bool checkSetup(const CompanySetup& setup, std::string& reason) {
    if (setup.companyName.empty()) reason = "the company needs a name";
    else if (setup.countryCode != "U" && setup.countryCode != "C" && setup.countryCode != "B")
        reason = "the country code is U, C or B";
    else if (setup.workingDate.size() != 6) reason = "no working date";
    else if (setup.lastMonth < 1 || setup.lastMonth > 12) reason = "the fiscal year ends in a month 1 to 12";
    else if (setup.accountNumberLength < '3' || setup.accountNumberLength > '6')
        reason = "an account number has 3 to 6 digits";
    else if (setup.divisions.empty()) reason = "at least one division is needed";
    else if (setup.divisions.size() > library::sysparam::MaxDivisions) reason = "at most 34 divisions";
    else if (!ValidUserName(setup.userName)) reason = "a user name is 1 to 20 characters without blanks or \":\"";
    else if (setup.password.empty()) reason = "the user needs a password";
    else if (!ValidLevel(setup.userLevel)) reason = "a user level is one digit 1 to 9";
    return reason.empty();
}

// A keyboard for a workstation that has no operator: any question of the error handler
// ends the set-up instead of waiting.
class NoOperator : public platform::Keyboard {
public:
    std::string readKey() override { throw std::runtime_error("a data file is in use by another program"); }
};

// The demo company's job costing ledger: invoice posting hands work in process over by
// itself; a job of two phases (the second not started yet) and a job of one.
invoices::JobCostingSpec DemoJobs() {
    invoices::JobCostingSpec spec;
    spec.automaticHandOver = "Y";
    spec.jobs = {{"DEMO1", "Warehouse extension", 'S',
                  {{"FOUND", "Foundations", 'S', {}, 20000}, {"FRAME", "Framing", 'U', {}, 15000}}},
                 {"DEMO2", "Office fit-out", 'S', {{"FITOUT", "Fit-out", 'S', {}, 8000}}}};
    // The lambda is called on the spot: it sets two rates of one record inside the initializer
    // list and leaves the other fields at their defaults.
    spec.markups = {[] {
        invoices::StandardMarkupRecord m;   // every division, profit centre and phase
        m.standardOverheadRate = 0.10f;
        m.standardMarkupRate = 0.15f;
        return m;
    }()};
    return spec;
}

}  // namespace

// Only fills in the values; nothing is created until CreateCompany gets them. The password stays
// empty, and checkSetup refuses that until the caller has set one.
CompanySetup DemoCompany(const std::string& settingsFile, const std::string& dataFolder,
                         const std::string& workFolder, const std::string& programFolder,
                         const std::string& workingDate) {
    CompanySetup setup;
    setup.settingsFile = settingsFile;
    setup.dataFolder = dataFolder;
    setup.workFolder = workFolder;
    setup.programFolder = programFolder;
    setup.companyName = "Maple Leaf Demo Company Ltd.";
    setup.countryCode = "C";
    setup.workingDate = workingDate;
    setup.lastMonth = 12;
    setup.accountNumberLength = '4';
    library::DivisionRecord head;
    head.divisionCode = "01";
    head.divisionName = "Head office";
    head.profitCentreCode = "01";
    head.profitCentreName = "General";
    library::DivisionRecord branch;
    branch.divisionCode = "02";
    branch.divisionName = "Branch office";
    branch.profitCentreCode = "01";
    branch.profitCentreName = "General";
    setup.divisions = {head, branch};
    setup.userName = "DEMO";
    setup.userLevel = "9";
    setup.jobCostingInstalled = "Y";
    return setup;
}

library::SystemParameterSet CompanyParameters(const CompanySetup& setup) {
    library::SystemParameterSet set = library::StandardSystemParameters(
        CurrentFiscalYearEnd(setup.workingDate, setup.lastMonth), setup.lastMonth, setup.accountNumberLength,
        setup.divisions);
    // These years replace the ones StandardSystemParameters made, so the periods come from the
    // same working date and last month as the year-end passed above.
    set.years = FiscalYearsAround(setup.workingDate, setup.lastMonth);
    CompanyDetails details;
    details.companyName = setup.companyName;
    details.countryCode = setup.countryCode;
    // Anything but "Y" is stored as "N". The details go into the company record last, because
    // into() keeps byte 22, the account-number length, as it finds it.
    details.jobCostingInstalled = setup.jobCostingInstalled == "Y" ? "Y" : "N";
    details.into(set.company);
    return set;
}

std::string SystemParametersPath(const platform::SuiteSettings& settings) {
    return settings.paths().hostPath(library::DataFileName(dataState(settings), "SYSPARAM"));
}

bool CreateCompany(const CompanySetup& setup, std::string& done, std::string& reason) {
    if (!checkSetup(setup, reason)) return false;
    if (!makeFolder(setup.dataFolder, reason)) return false;

    // The settings: an existing file is the site's own and is kept.
    platform::SuiteSettings settings;
    // With an existing file, the work and program folders of the setup are not used: they only
    // serve to make new settings.
    if (fs::exists(setup.settingsFile)) {
        if (!platform::loadSettings(setup.settingsFile, settings, reason)) return false;
        done += "settings " + settings.path + " kept as they are\n";
    } else {
        if (!makeFolder(setup.workFolder, reason)) return false;
        settings = NewInstallationSettings(setup.settingsFile, setup.dataFolder, setup.workFolder, setup.programFolder);
        const fs::path parent = fs::path(settings.path).parent_path();
        // A bare file name has an empty parent path, and then there is no folder to create.
        if (!parent.empty() && !makeFolder(parent.string(), reason)) return false;
        if (!platform::saveSettings(settings, reason)) return false;
        done += "settings written to " + settings.path + "\n";
    }

    // The path comes from the settings and not from setup.dataFolder, so with a kept settings file
    // the company goes where that file points.
    const std::string sysparamPath = SystemParametersPath(settings);
    if (sysparamPath.empty()) {
        reason = "the settings give drive " + DataDrive(settings) + ": no folder";
        return false;
    }
    std::error_code ec;
    // A SYSPARAM of zero length counts as not set up and does not stop the run. The error-code
    // overloads report a failed query through ec instead of throwing.
    if (fs::exists(sysparamPath, ec) && fs::file_size(sysparamPath, ec) > 0) {
        reason = "a company is already set up in " + sysparamPath;
        return false;
    }
    if (!makeFolder(fs::path(sysparamPath).parent_path().string(), reason)) return false;

    // The user is checked and hashed before anything is written, so that a refused user
    // leaves no company behind.
    const std::string usersPath = settings.usersFile();
    std::vector<UserEntry> users;
    if (!ReadUsers(usersPath, users, reason)) return false;
    if (FindUser(users, setup.userName) != nullptr) {
        reason = "the user " + setup.userName + " already exists in " + usersPath;
        return false;
    }
    const auto user = MakeUser(setup.userName, setup.password, setup.userLevel, reason);
    if (!user) return false;
    // Added to the list in memory only; the whole list, with the users already there, is written
    // once the data files have succeeded.
    users.push_back(*user);

    // NoOperator turns a question to the operator into an exception, so a locked file ends here
    // with a reason instead of a wait for a key.
    try {
        NoOperator keyboard;
        platform::SystemClock clock;
        library::Workstation ws(keyboard, clock, settings.paths(), dataState(settings));
        ws.programCode = "KSETUP";
        ws.errors.install();
        library::WriteSystemParameters(ws, CompanyParameters(setup));
        ws.files.closeAll();
        if (setup.jobCostingInstalled == "Y") invoices::BuildJobCosting(ws, DemoJobs());
    } catch (const library::ProgramEnd& end) {
        reason = "cannot write " + sysparamPath + ": " + end.message;
        return false;
    } catch (const std::exception& e) {
        reason = "cannot write " + sysparamPath + ": " + e.what();
        return false;
    }
    done += "system parameters written to " + sysparamPath + "\n";

    // Taking SYSPARAM away again also lets a repeated run get past the check for a company already
    // set up.
    if (!WriteUsers(usersPath, users, reason)) {
        fs::remove(sysparamPath, ec);   // a company nobody can log in to is no company
        return false;
    }
    done += "user " + setup.userName + " (level " + setup.userLevel + ") added to " + usersPath + "\n";
    return true;
}

}  // namespace suite
