// The chart of accounts' first run on a new ledger: the standard chart offer, the account
// size, and the writing of the chart and the default special accounts.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ledger/lcht.h"
#include "ledger/specialaccounts.h"
#include "library/files/datafiles.h"
#include "library/editors/editors.h"
#include "library/keyed/index.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/windows/windows.h"
#include "library/core/workstation.h"

namespace ledger {

using library::Workstation;

namespace {

// The frame of both first-run screens: full width from row 1, 15 rows inside.
constexpr int FrameInnerRows = 15;

bool nominal(const Workstation& ws) { return ws.state.countryCode == "B"; }

std::string doubleLine(const Workstation& ws, int length) {
    std::string line;
    for (int i = 0; i < length; ++i) line += ws.state.boxChars[20];
    return line;
}

void firstRunScreen(Workstation& ws) {
    ws.screen.clear();
    library::SPBORDER(ws, 1, FrameInnerRows);
}

std::string ask(Workstation& ws, const std::string& question, int row, int column) {
    std::string answer;
    library::SPYESNO(ws, question, row, column, 0, answer, 0);
    return answer;
}

std::string askOnRow24(Workstation& ws, const std::string& question) {
    int column = 0;
    std::string answer;
    library::SPYESNO(ws, question, 24, column, -1, answer, 0);
    return answer;
}

// OfferStandardChart: true when the operator takes the standard chart.
bool offerStandardChart(Workstation& ws) {
    firstRunScreen(ws);
    ws.screen.printAt(3, 10, "Set up your company with Korvelan standard chart of accounts");
    ws.screen.printAt(4, 10, doubleLine(ws, 60));
    const std::string manual = nominal(ws) ? "illustrated in the nominal ledger section " "of your manual.  At a later"
                                           : "illustrated in the general ledger section of your manual.  At a later";
    const std::string lines[] = {
        "Korvelan gives you the opportunity to easily set up" " your chart of",
        "accounts using Korvelan's standard chart of accounts" ".  These are",
        manual,
        "date you can modify the chart of accounts to more " "closely suit your",
        "business.  By pressing yes, Korvelan will set up " "a chart of accounts",
        "for all your divisions.",
    };
    int row = 6;
    for (const std::string& line : lines) ws.screen.printAt(row++, 7, line);
    return ask(ws, "Would you like to use Korvelan's standard chart of accounts", 13, 7) == "Y";
}

// AskAccountSize: the digit "4".."6" the operator settles on.
char askAccountSize(Workstation& ws) {
    const int current = ws.state.accountNumberLength;
    std::string digit = current >= 4 && current <= 6 ? std::to_string(current) : "4";
    for (;;) {
        firstRunScreen(ws);
        ws.screen.printAt(3, 23, nominal(ws) ? "Set up nominal ledger account size" : "Set up general ledger account size");
        ws.screen.printAt(4, 23, doubleLine(ws, 34));
        ws.screen.printAt(6, 7, std::string(nominal(ws) ? "How many digits in the nominal ledger " "account code ("
                                                        : "How many digits in the general ledger account " "code (") +
                                    "4" + "-6) ?");
        for (;;) {
            library::FieldEdit field;
            field.row = 6;
            field.column = 66;
            field.width = 1;
            field.numeric = -1;
            field.clearWidth = 1;
            field.text = digit;
            library::SPINPUT(ws, field);
            const char typed = field.text.empty() ? ' ' : field.text[0];
            if (typed >= '4' && typed <= '6') {
                digit = std::string(1, typed);
                break;
            }
            ws.screen.beep();
        }
        if (askOnRow24(ws, "Is the above correct") == "Y") return digit[0];
    }
}

// The size another workstation stored with its chart, taken into the shared state.
void takeStoredAccountSize(Workstation& ws) {
    library::ParameterLoad load;
    load.fileNumber = ChartParameterFile;
    load.company = true;
    const library::SystemParameters found = library::LoadSystemParameters(ws, load);
    const char digit = found.company.accountNumberLength();
    if (found.companySet && digit >= '3' && digit <= '6') ws.state.accountNumberLength = static_cast<int16_t>(digit - '0');
}

void lockLedger(Workstation& ws) {
    ws.files.lock(ChartIndexFile);
    ws.files.lock(ChartAccountFile);
    ws.files.lock(ChartBalanceFile);
}

void unlockAndReopenLedger(Workstation& ws) {
    ws.files.unlock(ChartBalanceFile);
    library::OpenBalanceFile(ws, ChartBalanceFile);
    ws.files.unlock(ChartAccountFile);
    library::OpenAccountFile(ws, ChartAccountFile);
    ws.files.unlock(ChartIndexFile);
    library::OpenAccountIndex(ws, ChartIndexFile);
}

void put(Workstation& ws, int file, int record, const std::string& bytes) {
    ws.files.buffer(file).setWhole(bytes);
    ws.files.put(file, record);
}

}  // namespace

bool IsNewLedger(Workstation& ws) {
    return ws.files.readCount(ChartIndexFile) == 0 && ws.files.readCount(ChartAccountFile) == 0 &&
           ws.files.readCount(ChartBalanceFile) == 0;
}

int WriteStandardChart(Workstation& ws, StandardChartKind kind, const std::vector<library::DivisionRecord>& pairs,
                       const std::function<void()>& beforeCounts) {
    const std::vector<StandardChartRow>& chart = StandardChart(kind);
    const size_t pairCount = std::min(pairs.size(), static_cast<size_t>(LinkCount));
    ws.screen.printAt(24, 27, "Updating account [      ]");
    int balanceRecords = 0;
    for (size_t i = 0; i < chart.size(); ++i) {
        const int record = static_cast<int>(i) + 2;
        AccountRecord account = chart[i].account(pairs);
        ws.screen.printAt(24, 45, account.accountNumber);
        for (size_t j = 1; j <= pairCount; ++j) {
            AccountLink& link = account.links[j];
            ++balanceRecords;
            link.balanceRecord = static_cast<int16_t>(balanceRecords + 1);
            put(ws, ChartBalanceFile, link.balanceRecord,
                BalanceRecord::create(BalanceKey(account.accountNumber, link.division, link.profitCentre)).pack());
        }
        put(ws, ChartAccountFile, record, account.pack());
        put(ws, ChartIndexFile, record, library::IndexEntry{account.accountNumber, static_cast<int16_t>(record)}.pack());
    }
    if (beforeCounts) beforeCounts();
    // The counts go last, so that a chart cut short is never taken for a whole one: the
    // ledger still reads as new, and the next run writes it again.
    const int16_t accounts = static_cast<int16_t>(chart.size());
    put(ws, ChartIndexFile, 1, library::IndexFileHeader{accounts}.pack());
    AccountFileHeader accountHeader;
    accountHeader.accountsCreated = accounts;
    accountHeader.activeAccounts = accounts;
    put(ws, ChartAccountFile, 1, accountHeader.pack());
    BalanceFileHeader balanceHeader;
    balanceHeader.recordCount = static_cast<int16_t>(balanceRecords);
    put(ws, ChartBalanceFile, 1, balanceHeader.pack());
    return balanceRecords;
}

bool WriteDefaultSpecialAccounts(Workstation& ws, StandardChartKind kind) {
    library::OpenSpecialAccounts(ws, ChartSpecialFile);
    ws.files.lock(ChartSpecialFile);
    const SpecialAccounts existing = ReadSpecialAccounts(ws, ChartSpecialFile);
    bool written = false;
    ws.screen.printAt(24, 23, "Updating special account [      ]");
    const auto& specials = DefaultSpecialAccounts(kind);
    for (int k = 1; k <= SpecialAccountCount; ++k) {
        if (!existing.account(k).empty()) continue;
        const std::string account(specials[static_cast<size_t>(k)]);
        ws.screen.printAt(24, 49, library::PadToWidth(account, 6));
        put(ws, ChartSpecialFile, k + 1, SpecialAccountRecord::written(account).pack());
        written = true;
    }
    if (existing.pairCount == 0) {
        // The unused records before the table are written blank rather than left as a hole.
        const int64_t length = ws.files.lengthBytes(ChartSpecialFile);
        for (int r = SpecialAccountCount + 2; r < FirstPairRecord; ++r)
            if (length < int64_t{r} * SpecialAccountsRecordLength) put(ws, ChartSpecialFile, r, "");
        put(ws, ChartSpecialFile, FirstPairRecord, DefaultProductLinePair().pack());
        // The count last: a table cut short is written again by the next first run.
        SpecialAccountsHeader header;
        header.pairCount = 1;
        put(ws, ChartSpecialFile, 1, header.pack());
        written = true;
    }
    ws.files.unlock(ChartSpecialFile);
    library::OpenSpecialAccounts(ws, ChartSpecialFile);
    ws.screen.printAt(24, 1, std::string(79, ' '));
    return written;
}

bool ChartFirstRun(Workstation& ws, const std::vector<library::DivisionRecord>& pairs) {
    const bool standardChart = offerStandardChart(ws);
    const char size = !standardChart && ws.state.accountSizeMode == "G" ? askAccountSize(ws) : '4';

    // Another workstation may have set the ledger up while the questions were open: its
    // chart, and the size it was written with, are left as they are.
    lockLedger(ws);
    // The whole chart, its specials and the stored size: all or none.
    library::WriteSection writes(ws.files, "LCHT");
    const bool stillNew = IsNewLedger(ws);
    if (stillNew) {
        library::SetAccountNumberLength(ws, size, true, ChartParameterFile);
        // The special accounts go in before the chart's counts: a run cut short in between
        // leaves a new ledger, written again next time with the specials already there.
        const StandardChartKind kind = StandardChartFor(ws.state.countryCode);
        if (standardChart) WriteStandardChart(ws, kind, pairs, [&] { WriteDefaultSpecialAccounts(ws, kind); });
    }
    writes.commit();
    unlockAndReopenLedger(ws);
    ws.screen.printAt(24, 1, std::string(79, ' '));

    if (!stillNew) {
        takeStoredAccountSize(ws);
        library::SPSPACE(ws, "The chart of accounts was set up at another station.", 24, 0);
        return false;
    }
    return standardChart;
}

}  // namespace ledger
