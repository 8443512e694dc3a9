/*
 * Collects the bank accounts a program can offer and lets the user pick one. BuildBankList reads
 * the slots of the special accounts file and takes each account that is set through the sorted
 * index to its description; an account not found there is left out. ChooseBank sees only texts and
 * returns a place in the list, which can differ from BankEntry::bank: with bank 2 left out, place
 * 2 is bank 3.
 */
#include "vendors/banklist.h"

#include <algorithm>

#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"
#include "library/windows/windows.h"

namespace vendors {

namespace {

constexpr int FirstBankRecord = 2;     // banks 1..3 are records 2..4
constexpr int PayrollBankRecord = 28;

// The account of a special account that is set ("@" and an account), else "".
std::string setAccount(library::Workstation& ws, int file, int record) {
    ws.files.get(file, record);
    const library::RecordBuffer& b = ws.files.buffer(file);
    if (b.bytesAt(1, 1) != "@") return {};
    const std::string account = b.bytesAt(2, 6);
    // A mark followed by blanks counts as not set, so callers need only test for "".
    return library::IsBlank(account) ? std::string() : account;
}

// The account's description when the sorted index holds it.
bool findAccount(library::Workstation& ws, const BankListFiles& files, const std::string& account,
                 std::string& description) {
    const int count = ws.files.readCount(files.accountIndex);
    const library::KeySearchResult r = library::SPEBINRY(
        ws, library::KeySearch{6, 0, count, files.accountIndex, library::PadToWidth(account, 6)});
    // A deleted entry can keep its key in the index with a pointer of 0 or below until a merge
    // drops it, so a hit alone is not enough.
    if (!r.found || r.pointer < 1) return false;
    ws.files.get(files.accountFile, r.pointer);
    description = ws.files.buffer(files.accountFile).bytesAt(7, 30);   // bytes 7-36
    return true;
}

}  // namespace

std::vector<BankEntry> BuildBankList(library::Workstation& ws, const BankListFiles& files, BankListForm form) {
    std::vector<BankEntry> list;
    library::OpenSpecialAccounts(ws, files.specialAccounts);
    if (ws.files.lengthBytes(files.specialAccounts) > 0) {
        auto add = [&](int bank, const std::string& account) {
            std::string description;
            if (account.empty() || !findAccount(ws, files, account, description)) return;
            BankEntry e;
            e.bank = bank;
            e.account = library::PadToWidth(account, 6);
            e.name = library::TrimRight(description);
            // Account "1200" named "Cash" gives "1200   Cash", or "1200 Cash" when cut.
            e.text = (form.accountCut ? library::TrimRight(e.account) : e.account) + " " + e.name;
            list.push_back(e);
        };
        std::vector<std::string> firstThree;
        for (int k = 1; k <= 3; ++k) {
            const std::string account = setAccount(ws, files.specialAccounts, FirstBankRecord + k - 1);
            firstThree.push_back(account);
            add(k, account);
        }
        if (form.withPayrollBank) {
            const std::string payroll = setAccount(ws, files.specialAccounts, PayrollBankRecord);
            if (!payroll.empty() && std::find(firstThree.begin(), firstThree.end(), payroll) == firstThree.end())
                add(4, payroll);
        }
    }
    ws.files.close(files.specialAccounts);
    return list;
}

int ChooseBank(library::Workstation& ws, const std::vector<std::string>& texts) {
    // The blank element 0 moves the texts to 1..n, so choice 2 is texts[1].
    std::vector<std::string> entries{""};
    entries.insert(entries.end(), texts.begin(), texts.end());
    const int banks = static_cast<int>(texts.size());
    int choice = 0;
    // Only a choice within 1..texts.size() ends the loop, so texts must not be empty.
    while (choice < 1 || choice > banks) {
        int count = banks, row = 0, column = 0;
        std::string style;
        choice = 1;
        library::SPOPTWIN(ws, row, column, "Select Bank Number", count, entries, style, choice);
    }
    return choice;
}

}  // namespace vendors
