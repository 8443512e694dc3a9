/*
 * Translates the 73-byte records of SYSPARAM to and from structs, loads the part a given program
 * needs at start-up, and builds and writes whole parameter sets. The start-up path runs from a
 * program code through the load table to LoadSystemParameters, which unpacks each wanted record
 * out of the file's single buffer and returns the result, copying raw records into the shared
 * state only where the load says so. Writing goes the other way: a set is packed into numbered
 * records, which are put under a lock. Each function that opens the file also closes it before
 * returning. Byte positions are counted from 1, as in the record layouts.
 */
#include "library/files/sysparam.h"

#include <algorithm>
#include <cstdio>

#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

namespace {

using namespace sysparam;

std::string recordOf(std::string_view bytes) { return PadToWidth(std::string(bytes), RecordLength); }

// Overwrites bytes in place, so the record keeps its length only if it already reaches past the
// field. Callers therefore pad both the record and the field text first.
void place(std::string& record, int position, std::string_view bytes) {
    record.replace(size_t(position - 1), bytes.size(), bytes);
}

}  // namespace

// =======================================================================================
// Record layouts

ParameterHeader ParameterHeader::unpack(std::string_view record) {
    ParameterHeader h;
    h.divisionCount = UnpackInt16(record);
    // Bytes 3 to 73 are carried along so that unpacking and packing again gives them back.
    h.otherBytes = BytesAt(record, 3, RecordLength - 2);
    return h;
}

std::string ParameterHeader::pack() const { return PackInt16(divisionCount) + PadToWidth(otherBytes, RecordLength - 2); }

void CompanyRecord::setAccountNumberLength(char digit) {
    // Padding comes first because index 21, which is byte 22 counted from 1, must exist even when
    // bytes was shorter.
    bytes = recordOf(bytes);
    bytes[21] = digit;
}

CompanyRecord CompanyRecord::unpack(std::string_view record) { return CompanyRecord{recordOf(record)}; }
std::string CompanyRecord::pack() const { return recordOf(bytes); }

FiscalYearRecord FiscalYearRecord::unpack(std::string_view record) {
    FiscalYearRecord y;
    y.setMark = BytesAt(record, 1, 1);
    // Period 1 starts at byte 2 and period 12 at 2 + 6 * 11 = 68, so the last date ends exactly at
    // byte 73.
    for (int k = 1; k <= 12; ++k) y.periodEnd[k] = BytesAt(record, 2 + 6 * (k - 1), 6);
    return y;
}

std::string FiscalYearRecord::pack() const {
    std::string record = PadToWidth(setMark, 1);
    for (int k = 1; k <= 12; ++k) record += PadToWidth(periodEnd[k], 6);
    return record;
}

PostingControlRecord PostingControlRecord::unpack(std::string_view record) {
    PostingControlRecord c;
    // The whole record is kept here, the named fields' bytes included; pack() lays the named
    // fields over it, so a change made to otherBytes at those positions is lost.
    c.otherBytes = recordOf(record);
    c.setMark = BytesAt(record, 1, 1);
    c.exchangeRate = UnpackSingle(BytesAt(record, 32, 4));
    c.closingFlag = BytesAt(record, 36, 1);
    c.closingDate = BytesAt(record, 37, 6);
    return c;
}

std::string PostingControlRecord::pack() const {
    std::string record = recordOf(otherBytes);
    place(record, 1, PadToWidth(setMark, 1));
    place(record, 32, PackSingle(exchangeRate));
    place(record, 36, PadToWidth(closingFlag, 1));
    place(record, 37, PadToWidth(closingDate, 6));
    return record;
}

DivisionRecord DivisionRecord::unpack(std::string_view record) {
    DivisionRecord d;
    d.divisionCode = BytesAt(record, 1, 2);
    d.divisionName = BytesAt(record, 3, 29);
    d.rate1 = UnpackSingle(BytesAt(record, 32, 4));
    d.rate2 = UnpackSingle(BytesAt(record, 36, 4));
    d.profitCentreCode = BytesAt(record, 40, 2);
    d.profitCentreName = BytesAt(record, 42, 29);
    d.unused = BytesAt(record, 71, 3);
    return d;
}

std::string DivisionRecord::pack() const {
    // The widths must add up to the record length: 2 + 29 + 4 + 4 + 2 + 29 + 3 = 73. A changed
    // width shifts every field after it and has to be matched in unpack().
    return PadToWidth(divisionCode, 2) + PadToWidth(divisionName, 29) + PackSingle(rate1) + PackSingle(rate2) +
           PadToWidth(profitCentreCode, 2) + PadToWidth(profitCentreName, 29) + PadToWidth(unused, 3);
}

// =======================================================================================
// What each program loads

ParameterLoad parameterLoadFor(std::string_view programCode) {
    using P = PostingControlUse;
    // Programs with the same needs share a row. A row names only what differs from the defaults of
    // ParameterLoad, so file number 2 applies unless the row gives another.
    struct Row {
        std::vector<std::string_view> programs;
        ParameterLoad load;
    };
    // records read: header, company, years, year codes, record 6, divisions;
    // reloaded: divisionCount, fiscalYears, divisionRecords
    static const std::vector<Row> table = {
        {{"VPAY", "VBAT"}, {.postingControl = P::Closing}},
        {{"VINV"},
         {.header = true, .fiscalYears = true, .yearCodes = true, .postingControl = P::Closing, .divisions = true,
          .reloadDivisionCount = true, .reloadDivisionRecords = true}},
        {{"VANL", "VYRS", "VSHO"}, {.header = true, .fiscalYears = true, .reloadDivisionCount = true}},
        {{"VLDG"},
         {.header = true, .fiscalYears = true, .postingControl = P::ExchangeRate, .reloadDivisionCount = true}},
        {{"VOLD"}, {.postingControl = P::ExchangeRate}},
        {{"VMSC"}, {.fiscalYears = true, .yearCodes = true}},
        {{"VREG"},
         {.header = true, .fiscalYears = true, .divisions = true, .reloadDivisionCount = true,
          .reloadDivisionRecords = true}},
        {{"LBAL"},
         {.fileNumber = 7, .header = true, .fiscalYears = true, .divisions = true, .reloadDivisionCount = true,
          .reloadDivisionRecords = true}},
        {{"LVEW"},
         {.fileNumber = 7, .header = true, .fiscalYears = true, .yearCodes = true, .divisions = true,
          .reloadDivisionCount = true, .reloadDivisionRecords = true}},
        {{"LJRN"},
         {.header = true, .company = true, .fiscalYears = true, .postingControl = P::Closing, .divisions = true,
          .reloadDivisionCount = true, .reloadFiscalYears = true, .reloadDivisionRecords = true,
          .emptyFiscalYearsWhenEmpty = true}},
        {{"LMNT"},
         {.header = true, .company = true, .fiscalYears = true, .yearCodes = true, .postingControl = P::Both,
          .divisions = true, .reloadDivisionCount = true, .reloadFiscalYears = true, .reloadDivisionRecords = true}},
        {{"VMNT"},
         {.header = true, .company = true, .fiscalYears = true, .postingControl = P::Both, .divisions = true,
          .reloadDivisionCount = true, .reloadFiscalYears = true, .reloadDivisionRecords = true}},
        {{"LCHT", "LKEY"},
         {.header = true, .divisions = true, .reloadDivisionCount = true, .reloadDivisionRecords = true}},
        {{"LSHT"},
         {.fileNumber = 5, .header = true, .divisions = true, .reloadDivisionCount = true,
          .reloadDivisionRecords = true}},
    };
    for (const Row& row : table) {
        // The first row holding the code wins, so a code entered in a second row would have no
        // effect there.
        if (std::find(row.programs.begin(), row.programs.end(), programCode) != row.programs.end()) return row.load;
    }
    // With this empty load LoadSystemParameters still opens and closes the file, but reads no
    // record and leaves the shared state alone.
    return {};
}

// The limit is applied to the int before narrowing, so the cast cannot overflow: 40 becomes 34 and
// -1 becomes 0.
int16_t ClampDivisionCount(int count) { return static_cast<int16_t>(std::clamp(count, 0, MaxDivisions)); }

// =======================================================================================
// Start-up load

SystemParameters LoadSystemParameters(Workstation& ws, const ParameterLoad& load) {
    SystemParameters found;
    SharedState& state = ws.state;
    const int n = load.fileNumber;
    OpenSystemParameters(ws, n);
    // Each get below refills this one buffer, so a record has to be unpacked or copied before the
    // next is read.
    RecordBuffer& buffer = ws.files.buffer(n);

    // An empty file has no record 1 to get, so the load ends here with found.empty still true.
    // Shared items not named by these two flags keep their former values.
    if (ws.files.lengthBytes(n) == 0) {
        if (load.reloadDivisionCount) state.divisionCount = 0;
        if (load.emptyFiscalYearsWhenEmpty) state.fiscalYears.fill("");
        ws.files.close(n);
        return found;
    }
    found.empty = false;

    // Divisions need the count even if the header itself was not asked for, as the loop over the
    // division records runs to found.divisionCount.
    if (load.header || load.divisions) {
        ws.files.get(n, HeaderRecord);
        found.divisionCount = ClampDivisionCount(ParameterHeader::unpack(buffer.whole()).divisionCount);
        if (load.reloadDivisionCount) state.divisionCount = found.divisionCount;
    }

    if (load.company) {
        ws.files.get(n, CompanyRecordNumber);
        const CompanyRecord company = CompanyRecord::unpack(buffer.whole());
        if (company.isSet()) {
            found.companySet = true;
            found.company = company;
        }
    }

    if (load.fiscalYears) {
        for (int y = 1; y <= 3; ++y) {
            ws.files.get(n, FirstFiscalYearRecord + y - 1);
            const FiscalYearRecord year = FiscalYearRecord::unpack(buffer.whole());
            if (!year.isSet()) continue;   // the slot keeps what the menu put there
            found.yearSet[y] = true;
            found.years[y] = year;
            // Bytes 68-69 begin period 12's end date, so a year ending "950331" gives the code
            // "95".
            if (load.yearCodes) found.yearCodes[y] = buffer.bytesAt(68, 2);
            // The shared array counts from 0 while found.years counts from 1: record 3 is years[1]
            // but fiscalYears[0]. The raw record is stored, not the unpacked one.
            if (load.reloadFiscalYears) state.fiscalYears[y - 1] = buffer.whole();
        }
    }

    // Closing, ExchangeRate and Both all read the same whole record here; the distinction does not
    // change what is returned.
    if (load.postingControl != PostingControlUse::None) {
        ws.files.get(n, PostingControlRecordNumber);
        const PostingControlRecord control = PostingControlRecord::unpack(buffer.whole());
        if (control.isSet()) {
            found.postingControlSet = true;
            found.postingControl = control;
        }
    }

    if (load.divisions) {
        // The clamped count keeps i within slots 1 to 34. Division 1 comes from record 7 and goes
        // to found.divisions[0] but to shared slot 1; shared slots above the count are not
        // cleared.
        for (int i = 1; i <= found.divisionCount; ++i) {
            ws.files.get(n, PostingControlRecordNumber + i);
            found.divisions.push_back(DivisionRecord::unpack(buffer.whole()));
            if (load.reloadDivisionRecords) state.divisionRecords[static_cast<size_t>(i)] = buffer.whole();
        }
    }

    ws.files.close(n);
    return found;
}

// =======================================================================================
// Closing check and account size

bool IsClosedPeriod(const PostingControlRecord& control, const std::string& date) {
    // Year, month and day stand in that order at fixed width, so text order is date order within a
    // century. The closing date itself is closed: with "950331", "950331" is refused and "950401"
    // passes.
    return control.isSet() && control.closingFlag == "Y" && date <= control.closingDate;
}

std::string ClosedPeriodMessage(const std::string& closingDate) {
    return "Periods prior to " + FormatDateDotted(closingDate) + " are closed.";
}

void SetAccountNumberLength(Workstation& ws, char digit, bool lockFile, int fileNumber) {
    OpenSystemParameters(ws, fileNumber);
    // The lock is taken before the read, so that it covers the whole read, change and write of the
    // record.
    if (lockFile) ws.files.lock(fileNumber);
    ws.files.get(fileNumber, CompanyRecordNumber);
    // Only this byte of the record just read is changed; the put then writes the other 72 back as
    // they were.
    ws.files.buffer(fileNumber).setBytesAt(22, std::string(1, digit));
    ws.files.put(fileNumber, CompanyRecordNumber);
    // Turns the character into its number, '4' into 4, so digit must be a decimal digit character.
    ws.state.accountNumberLength = static_cast<int16_t>(digit - '0');
    if (lockFile) ws.files.unlock(fileNumber);
    ws.files.close(fileNumber);
}

// =======================================================================================
// Writing

FiscalYearRecord MonthEndFiscalYear(int lastYear, int lastMonth) {
    static constexpr int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    FiscalYearRecord year;
    year.setMark = "@";
    for (int k = 1; k <= 12; ++k) {
        // Counts back from the last month, with zero or less falling in the year before. For
        // lastMonth 3, k = 1 gives -8, which becomes April of the previous year, k = 9 gives 0,
        // which becomes December, and k = 12 gives March.
        int month = lastMonth - 12 + k;
        int yy = lastYear;
        if (month <= 0) {
            month += 12;
            yy -= 1;
        }
        // Brings the year into 0..99 even when it is negative, since % keeps the sign: -1 becomes
        // 99, and 100 becomes 0.
        yy = ((yy % 100) + 100) % 100;
        const int day = days[month] + (month == 2 && IsLeapYear(yy) ? 1 : 0);
        char text[32];
        // Zero padding keeps each date at six characters, which both the record layout and the
        // text comparison in IsClosedPeriod depend on.
        std::snprintf(text, sizeof text, "%02d%02d%02d", yy, month, day);
        year.periodEnd[k] = text;
    }
    return year;
}

SystemParameterSet StandardSystemParameters(int currentYearEnd, int lastMonth, char accountNumberLength,
                                            std::vector<DivisionRecord> divisions) {
    SystemParameterSet set;
    set.company.bytes = recordOf("@");
    // Has to follow the assignment of bytes, which would otherwise wipe out the digit.
    set.company.setAccountNumberLength(accountNumberLength);
    set.years = {MonthEndFiscalYear(currentYearEnd - 1, lastMonth), MonthEndFiscalYear(currentYearEnd, lastMonth),
                 MonthEndFiscalYear(currentYearEnd + 1, lastMonth)};
    set.postingControl.setMark = "@";
    set.postingControl.exchangeRate = 1.0f;
    set.postingControl.closingFlag = "N";
    set.postingControl.closingDate = "      ";
    set.divisions = std::move(divisions);
    return set;
}

std::vector<std::pair<int, std::string>> SystemParameterRecords(const SystemParameterSet& set) {
    std::vector<std::pair<int, std::string>> records;
    ParameterHeader header;
    // An explicit count is written as given, even if it differs from the number of division
    // records that follow.
    header.divisionCount = set.divisionCount.value_or(static_cast<int16_t>(set.divisions.size()));
    records.emplace_back(HeaderRecord, header.pack());
    records.emplace_back(CompanyRecordNumber, set.company.pack());
    for (int y = 0; y < 3; ++y) records.emplace_back(FirstFiscalYearRecord + y, set.years[size_t(y)].pack());
    records.emplace_back(PostingControlRecordNumber, set.postingControl.pack());
    for (size_t i = 0; i < set.divisions.size(); ++i) {
        records.emplace_back(FirstDivisionRecord + static_cast<int>(i), set.divisions[i].pack());
    }
    return records;
}

void WriteSystemParameters(Workstation& ws, const SystemParameterSet& set, int fileNumber) {
    OpenSystemParameters(ws, fileNumber);
    ws.files.lock(fileNumber);
    // Records are replaced whole without being read first. Division records beyond a smaller new
    // count stay in the file, but the load stops at the count and does not reach them.
    for (const auto& [number, bytes] : SystemParameterRecords(set)) {
        ws.files.buffer(fileNumber).setWhole(bytes);
        ws.files.put(fileNumber, number);
    }
    ws.files.unlock(fileNumber);
    ws.files.close(fileNumber);
}

// A year that is set up still gives "" if the load did not ask for year codes; element 0 is always
// "".
std::array<std::string, 4> SetYearCodes(const SystemParameters& parameters) {
    std::array<std::string, 4> codes;
    for (size_t y = 1; y <= 3; ++y)
        if (parameters.yearSet[y]) codes[y] = parameters.yearCodes[y];
    return codes;
}

}  // namespace library
