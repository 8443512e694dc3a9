// Reset ledger amounts to zero: the carry-forwards, the balances of a fiscal year (with its
// twelve detail files, whose chains the balances held) or the budgets of a year. The new
// balance file and the emptied detail files are swapped over the old ones in one
// replacement job, so that no balance is cleared while its details stay, or the reverse.
#include <algorithm>

#include "ledger/lmnt_program.h"
#include "library/files/datafiles.h"
#include "library/editors/editors.h"
#include "library/core/prelude.h"
#include "library/printing/printing.h"

namespace ledger {

// =======================================================================================
// The options

bool ResetOptions::any() const { return std::any_of(chosen.begin() + 1, chosen.end(), [](bool c) { return c; }); }

int ResetOptions::yearOf(int option) {
    switch (option) {
        case 2: return 1;
        case 3:
        case 4: return 2;
        case 5:
        case 6: return 3;
        default: return 0;
    }
}

std::vector<int> ResetOptions::periodsEmptied() const {
    std::vector<int> periods;
    for (int option : {2, 4, 6}) {
        if (!chosen[static_cast<size_t>(option)]) continue;
        const int year = yearOf(option);
        for (int p = 12 * (year - 1) + 1; p <= 12 * year; ++p) periods.push_back(p);
    }
    return periods;
}

void ApplyResetOptions(BalanceRecord& record, const ResetOptions& options) {
    if (options.chosen[1]) record.carryForward = 0;
    for (int option = 2; option <= 6; ++option) {
        if (!options.chosen[static_cast<size_t>(option)]) continue;
        const int year = ResetOptions::yearOf(option);
        for (int p = 12 * (year - 1) + 1; p <= 12 * year; ++p) {
            PeriodCell& cell = record.cells[static_cast<size_t>(p)];
            if (ResetOptions::isBalanceOption(option)) {
                cell.balance = 0;
                cell.firstDetail = 0;
                cell.lastDetail = 0;
            } else {
                cell.budget = 0;
            }
        }
    }
}

std::string ResetPrompt(int option, const std::array<std::string, 4>& yearCodes) {
    if (option == 1) return "Would you like to reset balance carry forward";
    const std::string& code = yearCodes[static_cast<size_t>(ResetOptions::yearOf(option))];
    return "Would you like to reset " + library::FullYearText(library::PadToWidth(code, 2)) +
           (ResetOptions::isBalanceOption(option) ? " balance" : " budget");
}

std::string ResetAnswerLine(int option, bool chosen, const std::array<std::string, 4>& yearCodes) {
    const std::string will = chosen ? "Will remove " : "Will not remove ";
    if (option == 1) return will + "carry forward balances.";
    const std::string& code = yearCodes[static_cast<size_t>(ResetOptions::yearOf(option))];
    return will + (ResetOptions::isBalanceOption(option) ? "balances for " : "budgets for ") +
           library::FullYearText(library::PadToWidth(code, 2)) + ".";
}

// =======================================================================================
// The job

void LedgerUtilities::ResetLedgerAmounts() {
    readCounts();
    const std::string ledger = ledgerWord();
    jobScreen(nominal() ? "Reset Key Nominal Ledger Amounts To Zero" : "Reset Key General Ledger Amounts To Zero", 20, 20);
    text(6, 9, "This routine goes through the " + ledger + " ledger files and resets");
    text(7, 9, "account balances and budget figures to zero. The chart of accounts");
    text(8, 9, "will remain intact. Please back up data, and make sure no one else");
    text(9, 9, "is using the system.");
    if (ask("Are you sure you want to continue", 12) != "Y") return;

    ResetOptions options;
    if (!ChooseResetOptions(options)) return;

    text(12, 23, "Working on account [      -  /  ]");
    text(14, 23, "Terminal will beep when finished.");
    lockLedger();

    // A year's detail files are emptied by swapping an empty copy over each; a file that is
    // not there is left so.
    std::vector<int> emptied;
    for (int p : options.periodsEmptied())
        if (platform::fileExists(dataHostPath("GLBKET" + PeriodSuffix(p)))) emptied.push_back(p);
    platform::ReplaceJob job(dataFolder(), std::string(UtilitiesJobName));
    job.addSwap(copyHostPath("GLBUDGET"), dataHostPath("GLBUDGET"), &ws_.files.file(UtilitiesBalanceFile));
    for (int p : emptied) job.addSwap(copyHostPath("GLBKET" + PeriodSuffix(p)), dataHostPath("GLBKET" + PeriodSuffix(p)));
    beginReplacement(job);
    OpenCopies copies{ws_, {UtilitiesBalanceCopy, UtilitiesDetailCopy}};
    for (int p : emptied) {
        ws_.files.open(UtilitiesDetailCopy, copyHostPath("GLBKET" + PeriodSuffix(p)), DetailRecordLength);
        ws_.files.close(UtilitiesDetailCopy);
    }
    openCopy(UtilitiesBalanceCopy, "GLBUDGET", BalanceRecordLength);

    // Every record on file goes into the copy, the balance records 2 .. count + 1 reset.
    const int64_t length = ws_.files.lengthBytes(UtilitiesBalanceFile);
    const int onFile = static_cast<int>((length + BalanceRecordLength - 1) / BalanceRecordLength);
    std::vector<std::string> records = readRecords(UtilitiesBalanceFile, 1, onFile);
    for (int r = 1; r <= onFile; ++r) {
        std::string& bytes = records[static_cast<size_t>(r - 1)];
        if (r >= 2 && r <= balanceCount_ + 1) {
            BalanceRecord record = BalanceRecord::unpack(bytes);
            text(12, 43, record.balanceKey.substr(0, 6));
            text(12, 50, record.balanceKey.substr(6, 2));
            text(12, 53, record.balanceKey.substr(8, 2));
            ApplyResetOptions(record, options);
            bytes = record.pack();
        }
        writeRecord(UtilitiesBalanceCopy, r, bytes);
    }
    closeCopy(UtilitiesBalanceCopy);
    commitReplacement(job);

    // Emptied, the detail files go: a year whose balances are gone keeps no details.
    for (int p : emptied) library::removeFile(ws_, dataHostPath("GLBKET" + PeriodSuffix(p)));
    releaseLedger();
    finished(5);
}

// The screen of the six options (SPSPEC), answered in turn. False when nothing is to
// be reset: an empty ledger, the exit key, a negative confirmation or no option chosen.
bool LedgerUtilities::ChooseResetOptions(ResetOptions& options) {
    std::vector<std::string> prompts{""};
    for (int option = 1; option <= 6; ++option) prompts.push_back(ResetPrompt(option, yearCodes_));
    std::vector<int> answers;
    library::SPSPEC(ws_, nominal() ? "Initialize nominal ledger details" : "Initialize general ledger details", 6,
                    prompts, answers);
    if (activeAccounts_ == 0) {
        tell(nominal() ? "The NOMINAL ledger file is empty." : "The general ledger file is empty.");
        return false;
    }

    ws_.screen.printAt(24, 1, library::CentreText(ws_, "Enter 'Y'es or 'N'o."));
    normalColours();
    for (int option = 1; option <= 6; ++option) {
        const int row = 2 + option;
        library::FieldEdit field;
        field.row = row;
        field.column = answers[static_cast<size_t>(option)];
        field.width = 1;
        field.upperCase = -1;
        field.yesNo = -1;
        field.exitMode = -1;
        field.clearWidth = 1;
        library::SPINPUT(ws_, field);
        if (isExitKey(field.exitKey)) return false;
        const bool chosen = field.text == "Y";
        options.chosen[static_cast<size_t>(option)] = chosen;
        clearFrom(row, 5, 70);
        text(row, 5, ResetAnswerLine(option, chosen, yearCodes_));
    }
    clearFrom(24, 1, 79);
    if (ask("Are the above correct", 20) != "Y") return false;
    return options.any();
}

}  // namespace ledger
