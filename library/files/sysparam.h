#pragma once
// The system parameters: the file SYSPARAM of 73-byte records that the whole suite shares.
//
// Record 1 counts the division records; record 2 is the company record (of which these
// programs use only the account-number length); records 3, 4, 5 are the last, current and
// next fiscal year with their twelve period end dates; record 6 is the posting control
// (closed periods, exchange rate of foreign funds); records 7 to 6 + count are the
// divisions with their profit centres. A record whose first byte is "@" is set up; any
// other record is ignored by the readers. Records 90 to 97 are the cheque form layout,
// which belongs to cheque printing and the forms set-up.
//
// Programs read what they need at start-up (LoadSystemParameters, driven by the table of
// what each program loads), copy some of it into the shared state, and close the file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace library {

struct Workstation;
struct SharedState;

namespace sysparam {
constexpr int RecordLength = 73;
constexpr int HeaderRecord = 1;
constexpr int CompanyRecordNumber = 2;
constexpr int FirstFiscalYearRecord = 3;   // 3 last, 4 current, 5 next
constexpr int PostingControlRecordNumber = 6;
constexpr int FirstDivisionRecord = 7;     // division i is record 6 + i
constexpr int MaxDivisions = 34;           // slots 1..34 of divisionRecords
constexpr char SetMark = '@';
}  // namespace sysparam

// Record 1.
struct ParameterHeader {
    int16_t divisionCount = 0;   // 1-2  number of division records, records 7 .. 6 + count
    std::string otherBytes;      // 3-73 not read by these programs; kept as read

    static ParameterHeader unpack(std::string_view record);
    std::string pack() const;
};

// Record 2. Only byte 22 is interpreted; writers keep every other byte as it was.
struct CompanyRecord {
    std::string bytes = std::string(sysparam::RecordLength, ' ');   // 1-73 the whole record

    bool isSet() const { return !bytes.empty() && bytes[0] == sysparam::SetMark; }   // 1 "@"
    char accountNumberLength() const { return bytes.size() > 21 ? bytes[21] : ' '; } // 22 "3".."6"
    void setAccountNumberLength(char digit);

    static CompanyRecord unpack(std::string_view record);
    std::string pack() const;
};

// Records 3, 4, 5.
struct FiscalYearRecord {
    std::string setMark = " ";                // 1     "@" when the year is set up
    std::array<std::string, 13> periodEnd;    // 2-73  periodEnd[k], k = 1..12: "yymmdd" at 2 + 6(k - 1); [0] unused

    bool isSet() const { return setMark == "@"; }
    // Bytes 68-69: the first two characters of period 12's end date (as in "APPURC" + code).
    std::string yearCode() const { return periodEnd[12].substr(0, 2); }

    static FiscalYearRecord unpack(std::string_view record);
    std::string pack() const;
};

// Record 6.
struct PostingControlRecord {
    std::string setMark = " ";      // 1     "@" when set up
    float exchangeRate = 0;         // 32-35 exchange rate of foreign funds (4-byte real)
    std::string closingFlag = " ";  // 36    "Y": periods up to the closing date are closed
    std::string closingDate;        // 37-42 "yymmdd": the last date that may no longer be posted
    std::string otherBytes = std::string(sysparam::RecordLength, ' ');   // bytes 2-31 and 43-73 kept as read

    bool isSet() const { return setMark == "@"; }

    static PostingControlRecord unpack(std::string_view record);
    std::string pack() const;
};

// Records 7 .. 6 + divisionCount.
struct DivisionRecord {
    std::string divisionCode;        // 1-2
    std::string divisionName;        // 3-31  29 characters
    float rate1 = 0;                 // 32-35 copied to divisionRate1
    float rate2 = 0;                 // 36-39 copied to divisionRate2; default sales tax % of job allocation
    std::string profitCentreCode;    // 40-41
    std::string profitCentreName;    // 42-70 29 characters
    std::string unused = "   ";      // 71-73 not read

    static DivisionRecord unpack(std::string_view record);
    std::string pack() const;
};

// ---------------------------------------------------------------------------------------
// Start-up load

enum class PostingControlUse { None, Closing, ExchangeRate, Both };

// What one program reads at start-up and which shared-state items it reloads.
struct ParameterLoad {
    int fileNumber = 2;                 // 7 in the trial balance and the account screen display, 5 in the worksheet
    bool header = false;                // record 1: divisionCount
    bool company = false;               // record 2
    bool fiscalYears = false;           // records 3-5
    bool yearCodes = false;             // the year codes of records 3-5 are taken
    PostingControlUse postingControl = PostingControlUse::None;   // record 6
    bool divisions = false;             // records 7 .. 6 + divisionCount
    bool reloadDivisionCount = false;   // shared divisionCount
    bool reloadFiscalYears = false;     // shared fiscalYears slots 1-3
    bool reloadDivisionRecords = false; // shared divisionRecords slots 1..count
    bool emptyFiscalYearsWhenEmpty = false;   // journal posting: an empty file empties fiscalYears
};

// The table of what each program loads, by program code (VCHQ and VFRM read only the
// cheque form records, which this load does not cover; programs that read nothing get an
// empty load).
ParameterLoad parameterLoadFor(std::string_view programCode);

// What a load found; a record not read or not set up keeps its defaults and its flag false.
struct SystemParameters {
    bool empty = true;                          // the file had no records
    int16_t divisionCount = 0;                  // clamped to 0..34
    bool companySet = false;
    CompanyRecord company;
    std::array<bool, 4> yearSet{};              // [1..3]
    std::array<FiscalYearRecord, 4> years;      // [1] last, [2] current, [3] next
    std::array<std::string, 4> yearCodes;       // [1..3], taken where the load asks for year codes
    bool postingControlSet = false;
    PostingControlRecord postingControl;
    std::vector<DivisionRecord> divisions;      // divisions 1..divisionCount in order
};

// Reads SYSPARAM as the load says, copies into the shared state what the load reloads, and
// closes the file.
SystemParameters LoadSystemParameters(Workstation& ws, const ParameterLoad& load);
// The year codes of the fiscal years that are set up ([1..3]; "" for one that is not).
std::array<std::string, 4> SetYearCodes(const SystemParameters& parameters);
inline SystemParameters LoadSystemParameters(Workstation& ws, std::string_view programCode) {
    return LoadSystemParameters(ws, parameterLoadFor(programCode));
}

// A count read from record 1 taken into 0..34, so that it never overruns the table.
int16_t ClampDivisionCount(int count);

// ---------------------------------------------------------------------------------------
// Closing check and account size

// A posting date is refused when the posting control is set up, its closing flag is "Y" and
// the date is on or before the closing date ("yymmdd" texts compared as texts).
bool IsClosedPeriod(const PostingControlRecord& control, const std::string& date);
// "Periods prior to yy.mm.dd are closed."
std::string ClosedPeriodMessage(const std::string& closingDate);

// The account size set-up: writes digit ("3".."6") into byte 22 of record 2 and nothing
// else, under a whole-file lock when asked (the chart of accounts locks; the general ledger
// utilities do not), and sets accountNumberLength.
void SetAccountNumberLength(Workstation& ws, char digit, bool lockFile, int fileNumber = 22);

// ---------------------------------------------------------------------------------------
// Writing a SYSPARAM (company set-up, tests)

struct SystemParameterSet {
    CompanyRecord company;
    std::array<FiscalYearRecord, 3> years;   // last, current, next
    PostingControlRecord postingControl;
    std::vector<DivisionRecord> divisions;
    std::optional<int16_t> divisionCount;    // written into record 1; default: divisions.size()
};

// Twelve month-end periods ending with the month `lastMonth` (1..12) of the year `lastYear`
// (two digits, 0..99), marked set up: the year ending 95.03.31 runs 94.04.30 .. 95.03.31.
FiscalYearRecord MonthEndFiscalYear(int lastYear, int lastMonth);
// A company with its account size, the three fiscal years around the current one, posting
// control not closed, and the divisions given.
SystemParameterSet StandardSystemParameters(int currentYearEnd, int lastMonth, char accountNumberLength,
                                            std::vector<DivisionRecord> divisions);

// The records of a set, by record number.
std::vector<std::pair<int, std::string>> SystemParameterRecords(const SystemParameterSet& set);
// Writes records 1 to 6 + count under a whole-file lock; other records (the cheque form)
// are left as they are.
void WriteSystemParameters(Workstation& ws, const SystemParameterSet& set, int fileNumber = 2);

}  // namespace library
