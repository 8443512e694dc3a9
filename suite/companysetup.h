#pragma once
// The company set-up (the command KSETUP): a new data folder with its system parameters
// and the first user, and the suite settings file when there is none yet.
//
// The records the programs read from SYSPARAM come out in their layout: the company record
// (suite items as in suite/company.h), three fiscal years of twelve month-end periods
// around the working date, the posting control (nothing closed, exchange rate 1) and the
// divisions. Nothing has a built-in password: the caller asks for it, or for the demo
// company makes a random one.
#include <string>
#include <vector>

#include "library/files/sysparam.h"
#include "platform/settings.h"

namespace suite {

struct CompanySetup {
    std::string settingsFile;            // written when missing, else used as it is
    std::string dataFolder;              // created when missing
    std::string workFolder;              // the programs' current folder of a new settings file
    std::string programFolder;           // where the programs are, for a new settings file

    std::string companyName;             // up to 40 characters
    std::string countryCode = "C";       // "U", "C" or "B"
    std::string workingDate;             // "yymmdd": the fiscal years are placed around it
    int lastMonth = 12;                  // month in which every fiscal year ends
    char accountNumberLength = '4';      // "3".."6"
    std::vector<library::DivisionRecord> divisions;   // at least one
    std::string jobCostingInstalled = "N";            // "Y": job costing, with the demo company's jobs

    std::string userName;
    std::string password;
    std::string userLevel = "9";
};

// The demo company: country "C", fiscal years Jan..Dec around the working date, two
// divisions, user DEMO at level 9, job costing with automatic hand-over from invoice
// posting, job DEMO1 of two phases and job DEMO2 of one. The password is left to the caller.
CompanySetup DemoCompany(const std::string& settingsFile, const std::string& dataFolder,
                         const std::string& workFolder, const std::string& programFolder,
                         const std::string& workingDate);

// What the set-up would write into SYSPARAM.
library::SystemParameterSet CompanyParameters(const CompanySetup& setup);

// Creates everything; false with the reason when something was refused or failed (a
// company already set up in that data folder is never overwritten). `done` tells what was
// made, for the operator.
bool CreateCompany(const CompanySetup& setup, std::string& done, std::string& reason);

// Host path of SYSPARAM under these settings, as the programs will find it.
std::string SystemParametersPath(const platform::SuiteSettings& settings);

}  // namespace suite
