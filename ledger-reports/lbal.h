#pragma once
// LBAL, the trial balance and account detail report: the general ledger accounts of a range
// with their balance forward, the journal entries of a date range and the closing balances,
// entry by entry (detail report) or one line per fiscal period (summary report). Started by
// the ledger menu with callerProgram "LBA1" + suffix it is the trial balance: both dates the
// working date, the summary report, all accounts summarized. Otherwise (the menu's account
// detail, the account screen display with its account and dates) every choice is asked.
//
// It reads only: no file is locked or written, so an account is reported as it stands when
// it is read while other workstations post.
#include <string>

#include "ledger/accountfile.h"
#include "library/core/sharedstate.h"

namespace library {
struct Workstation;
}

namespace ledger_reports {

void LBAL0631(library::Workstation& ws);

// A link cell takes part when its pair matches the patterns ("?" takes the link's character
// in that place) and it has a balance record.
bool MatchCellPattern(const ledger::AccountLink& link, const std::string& divisionPattern,
                      const std::string& profitCentrePattern);

// The period (1..36) of an entry date over the shared fiscal years. A date past the newest
// period end keeps the period of the date asked before it, so such an entry stays in the
// group of the entry before it; 0 until a date inside the years was asked.
class PeriodOfDate {
public:
    explicit PeriodOfDate(const library::SharedState& state) : state_(state) {}
    int operator()(const std::string& date);

private:
    const library::SharedState& state_;
    int last_ = 0;
};

}  // namespace ledger_reports
