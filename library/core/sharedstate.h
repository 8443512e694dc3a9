#pragma once
// The shared state: the one block of variables that outlives a program. The suite's menu
// fills it after log-in; every program receives it at start, may change a few items, and
// hands it on with the rest unchanged. The order and kind of the items is an interface
// shared with the menu programs and must not change; reserved stretches are carried
// through byte for byte. Three tails extend the block between the two programs of a pair.
//
// Kinds: text -> std::string, integer -> int16_t, short real -> float, long real -> double.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace library {

// Slots of keyCodes.
enum KeySlot : int {
    keyUp = 0, keyDown, keyRight, keyLeft, keyPageUp, keyPageDown, keyHome, keyEnd,
    keyInsert, keyDelete, keyInsertLine, keyDeleteLine, keyPrevRecord, keyNextRecord,
    keyLookup, keyShell, keySpare1, keySpare2, keyChangePrinter, keyExit
};

// Slots of colours.
enum ColourSlot : int {
    backgroundColour = 0, borderColour, frameColour, highlightForeground, highlightBackground,
    normalColour, secondHighlightColour, inputColour, messageColour
};

// One group of savedPrintSettings, written together by the printer dialog's save.
struct PrintSettingsGroup {
    int16_t unused = 0;          // always written as 0
    std::string closeMode;       // copy of closeMode at the time of the save
    std::string flag = "N";      // "N"
    int16_t linesPerPage = 0;    // page length
    std::string condensed = "N"; // "Y" = condensed
    bool operator==(const PrintSettingsGroup&) const = default;
};

struct SharedState {
    std::string programSuffix;                       //  1 appended to every handed-over name but KORVELAN
    std::array<uint8_t, 4> reserved1{};              //  2
    std::string countryCode;                         //  3 "U", "C" or "B"
    std::string closeMode;                           //  4 "N": close files one by one
    std::string accountSizeMode;                     //  5 "G": account-size set-up offered
    int16_t displayType = 0;                         //  6 0 monochrome; 7..10 multi-page colour
    std::array<std::string, 27> boxChars;            //  7 box-drawing pieces
    std::array<std::string, 20> keyCodes;            //  8 key texts, slots of KeySlot
    int16_t printerNumber = 0;                       //  9 1..14 models, 15 screen, 99 user defined; negative in report programs
    std::string printerPort;                         // 10 "LPT1", "LPT2", "COM1", "COM2"
    std::array<std::string, 10> printerCodes;        // 11 control strings of the printer model
    std::array<PrintSettingsGroup, 3> savedPrintSettings;  // 12
    int16_t condensedPrint = 0;                      // 13 -1 wide reports condensed
    int16_t spoolNumber = 0;                         // 14 >0 and not 9: spooler begin/end job
    int16_t printToScreen = 0;                       // 15 -1: report to SCREEN.REP
    int16_t linesPerPage = 0;                        // 16 page length; 32000 on the screen file
    std::array<uint8_t, 16> reserved2{};             // 17
    std::string userLevel;                           // 18 "1".."9"
    std::array<uint8_t, 28> reserved3{};             // 19
    std::string workFileSuffix;                      // 20 clock digits of work-file names
    std::string currentDivision;                     // 21 2 characters
    std::string currentProfitCentre;                 // 22 2 characters
    std::string callerProgram;                       // 23 code + suffix of the last program that handed over
    std::string accountingDate;                      // 24 working date "yymmdd"
    std::string companyName;                         // 25
    float exchangeRate = 0;                          // 26 0 is taken as 1.0
    std::string divisionName;                        // 27
    std::string dataDrive;                           // 28 drive letter; empty = current drive
    std::string dataDirectory;                       // 29
    int16_t accountNumberLength = 0;                 // 30 3..6
    std::array<uint8_t, 24> reserved4{};             // 31
    std::string jobCostingInstalled;                 // 32 "Y" installed
    std::array<uint8_t, 32> reserved5{};             // 33
    std::array<std::array<std::string, 13>, 4> periodEndDates;  // 34 [year 1..3][period 1..12]; index 0 unused
    float divisionRate1 = 0;                         // 35
    float divisionRate2 = 0;                         // 36
    int16_t divisionCount = 0;                       // 37
    std::array<std::string, 35> divisionRecords;     // 38 slot i = division record i; slot 0 unused
    int16_t lockWaitSeconds = 0;                     // 39 0 = not set (20)
    std::string menuRequest;                         // 40 "HUBPANEL", QMEK + suffix, "1"
    std::array<std::string, 3> fiscalYears;          // 41 last, current, next fiscal-year records
    int16_t currentPeriod = 0;                       // 42 period 1..36 of accountingDate
    int16_t lastDatePeriod = 0;                      // 43 period of the last date checked; 0 past the calendar
    std::array<int16_t, 9> colours{};                // 44 slots of ColourSlot

    bool operator==(const SharedState&) const = default;
};

// Tail of payment entry and miscellaneous disbursement.
struct PaymentHandOver {
    std::string vendorCode;
    std::string vendorName;
    int16_t vendorRecordNumber = 0;
    int16_t bankCount = 0;
    std::array<std::string, 4> bankList;   // slots 1..3
    std::string payablesAccount;
    std::string discountAccount;
    std::string interestAccount;
    std::string salesTaxAccount;
    std::string transactionType;           // "P", "C", "D"
    std::string applyMethod;               // "P", "D", "S", "M", "C"
    std::string chequeNumber;              // or "NEXT #"
    double paymentAmount = 0;
    int16_t periodNumber = 0;
    std::string periodSuffix;
    int16_t purchaseYearField = 0;         // 17, 18 or 19
    std::string paymentDate;
    float vendorRate = 0;                  // 0 taken as 1.0
    std::string vendorCurrency;
    std::string exchangeAccount;
    bool operator==(const PaymentHandOver&) const = default;
};

// Tail of invoice posting and job allocation.
struct JobHandOver {
    std::array<uint8_t, 4> reserved{};
    std::string vendorCode;
    std::string division;
    std::string profitCentre;
    std::string documentDate;
    std::string vendorName;
    std::string invoiceNumber;
    std::string purchaseOrder;
    double amountToAllocate = 0;
    int16_t fromJobMenu = 0;               // -1 when invoice posting came from the job menu
    int16_t periodNumber = 0;
    std::string periodSuffix;
    bool operator==(const JobHandOver&) const = default;
};

// Tail of the two screen displays and their report programs.
struct ReportHandOver {
    std::string subjectCode;
    std::string fromDate;
    std::string toDate;
    bool operator==(const ReportHandOver&) const = default;
};

enum class TailKind : uint8_t { None = 0, Payment = 1, Job = 2, Report = 3 };

// The tail that travels with a hand-over, if any.
struct HandOverTail {
    TailKind kind = TailKind::None;
    PaymentHandOver payment;
    JobHandOver job;
    ReportHandOver report;
    bool operator==(const HandOverTail&) const = default;
};

// Serialised form: a magic and version, then every item in order, texts as a 2-byte
// length and their bytes, numbers little-endian, reserved stretches verbatim, then the
// tail kind and the tail's items. Deserialising refuses anything it does not recognise.
std::vector<uint8_t> serialise(const SharedState& state, const HandOverTail& tail = {});
bool deserialise(const std::vector<uint8_t>& bytes, SharedState& state, HandOverTail& tail);

// Size of the block in the menu programs' layout (texts as 4-byte descriptors).
constexpr int SharedStateLayoutSize = 860;
int layoutSize(TailKind tail);   // 860, 948, 908, 872

// A state as the menu would fill it, for tests and the stand-ins: DOS key codes,
// code-page-437 box pieces, a colour scheme, country "C", level "9".
SharedState defaultSharedState();

// Exchange rates: 0 is taken as 1.0.
inline double effectiveRate(float rate) { return rate == 0 ? 1.0 : rate; }

}  // namespace library
