#pragma once
// The cheque register's data folder: the cheque printing fixture's ledger (bank 1000, the
// years 1994 to 1996, period 14 February 1995) with its "CD" entries posted through payment
// posting, "PR" payroll cheques through the payroll variant, the test company's divisions in
// SYSPARAM and, where asked, the payroll files PREMPINX and PREMPMAS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cheques/cheque_fixture.h"
#include "ledger/ledger_fixture.h"
#include "library/files/sysparam.h"
#include "payables-reports/vreg.h"
#include "support/keys.h"
#include "support/printout.h"
#include "vendors/vendors_fixture.h"

namespace vreg_testing {

using cheque_testing::Lines;
using cheque_testing::Paid;
using cheque_testing::pad;
using cheque_testing::rj;
namespace keys = testsupport::keys;

struct Employee {
    std::string code, name;
    bool deleted = false;
};

struct RegisterStation : cheque_testing::ChequeStation {
    explicit RegisterStation(const std::string& country = "C", bool lastYearSetUp = true) : ChequeStation(country) {
        library::SystemParameterSet set = ledger_testing::TestSystemParameters();
        if (!lastYearSetUp) set.years[0].setMark = " ";
        library::WriteSystemParameters(ws, set);
        ws.files.closeAll();
        ws.state.linesPerPage = 66;
        ws.state.programSuffix = "";
    }

    void payrollMode() { ws.state.callerProgram = "WGCQ"; }

    // The employee files as the payroll programs keep them: a 300-byte record per employee
    // (code 1-6, name 7-36) after a header with the count, and the sorted index.
    void withEmployees(const std::vector<Employee>& employees) {
        std::string master(300, ' ');
        master.replace(0, 2, library::PackInt16(static_cast<int16_t>(employees.size())));
        std::vector<library::IndexEntry> index;
        for (size_t i = 0; i < employees.size(); ++i) {
            std::string record(300, ' ');
            record.replace(0, 6, employees[i].deleted ? "*@*@*@" : pad(employees[i].code, 6));
            record.replace(6, 30, pad(employees[i].name, 30));
            master += record;
            index.push_back({pad(employees[i].code, 6), static_cast<int16_t>(i + 2)});
        }
        std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        write("PREMPMAS.RND", master);
        write("PREMPINX.RND", vendors_testing::indexFile(index));
    }

    // A payroll cheque of one amount to an employee.
    void postPayroll(const std::string& employee, const std::string& cheque, double amount,
                     const std::string& date = "950215", char manual = 'N') {
        postCheque(employee, cheque, {{"", amount, "950215", "Wages"}}, date, 14, manual, ' ', 2, "1000",
                   ledger_testing::PayrollChequeVariant());
    }

    // The thirteen steps (Enter each unless given: one bank asks nothing), "Y", the printer.
    // `answers` by step number 2..13; a step that asks nothing takes no entry. A date led by
    // Tab clears the date field and its sixth digit ends it.
    void registerKeys(std::vector<std::string> answers) {
        for (const std::string& a : answers) {
            if (!a.empty()) keyboard.typeText(a);
            if (a.empty() || a[0] != '\t') keyboard.enter();
        }
        keyboard.typeText("y").typeText(" ");
    }

    library::ProgramEnd runRegister(bool* ranOut = nullptr) {
        return testsupport::runProgram(ws, payables::VREG0631, ranOut);
    }
};

// The printed lines from the heading on, form feeds dropped.
inline Lines pageLines(const Lines& printed) {
    Lines out;
    for (std::string l : printed) {
        l.erase(std::remove(l.begin(), l.end(), '\f'), l.end());
        out.push_back(l);
    }
    return out;
}

}  // namespace vreg_testing
