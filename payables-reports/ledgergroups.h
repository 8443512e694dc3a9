#pragma once
// The document groups of the payables ledger report VLDG: one vendor's chain turned into
// groups (an invoice with everything posted against it, a debit-note or deposit group of the
// " DEBIT" bucket, an NSF cheque), which groups the report shows, and the work file that
// holds them while the vendor is printed.
//
// An entry takes part when it is dated on or before the end date, is not void and is of the
// chosen division. An entry belongs to a group when it is not a " DEBIT" entry and carries
// the group's document number, or is a " DEBIT" entry and carries the group's reference.
// The division filter acts per entry: an entry whose document's opening entry the filter
// left out belongs to no group and is neither counted nor printed.
//
// The chain is read once into memory; the groups an entry belongs to and the last entry of
// each group are found by key, so that a vendor's history costs in proportion to its length.
// The work file is written as the report always wrote it, record for record.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vendors/payablesledger.h"

namespace library {
struct Workstation;
}

namespace payables {

// ---------------------------------------------------------------------------------------
// The work file "VLDG" + workFileSuffix + ".NEW": one record per group of the vendor being
// printed, records 1..n, no header; records past n are left from earlier vendors.

inline constexpr std::string_view LedgerWorkCode = "VLDG";
inline constexpr int LedgerWorkRecordLength = 36;
inline constexpr std::string_view ActiveMark = "*ACTIVE*";     // a settled group with an entry in the dates
inline constexpr std::string_view NoPaymentDate = "  (none)";

struct LedgerWorkRecord {
    std::string groupDocument;     //  1-6   text: documentNumber of the opening entry (" DEBIT" for the bucket)
    std::string groupReference;    //  7-12  text: referenceNumber of the opening entry
    std::string groupDate;         // 13-18  "yymmdd": entryDate of the opening entry
    double groupBalance = 0;       // 19-26  double: minus the sum of the members' amounts (owed is positive)
    bool active = false;           // 19-26  "*ACTIVE*" in place of the balance while marking
    std::string lastPaymentDate = std::string(NoPaymentDate);   // 27-34 "yy.mm.dd" of the latest payment
    int16_t openingRecord = 0;     // 35-36  record number of the opening entry in APBKET

    std::string pack() const;      // 36 bytes
    static LedgerWorkRecord unpack(std::string_view record);
    bool operator==(const LedgerWorkRecord&) const = default;
};

// Chooses workFileSuffix (the clock's minutes and seconds, or the next free name) and opens
// the work file empty and shared on `number`, record length 36, one view of the whole
// record, locked whole until the program closes it.
void OpenLedgerWorkFile(library::Workstation& ws, int number);

// ---------------------------------------------------------------------------------------
// What the operator chose, as the groups need it.

struct LedgerSelection {
    char documents = 'B';                  // 'P' payables only, 'D' deposits only, 'B' both
    std::string divisionFilter = "><";     // a division code, or "><" for all
    std::string startDate, endDate;        // "yymmdd", both inclusive
    std::string countryCode = "C";         // the home currency

    bool inDates(const std::string& date) const { return date >= startDate && date <= endDate; }
};

// Days an invoice is past due at the end date: from its date less its net days, from day
// dueDayOfMonth of the following month, or (cash on delivery) from its own date. 0 for any
// other entry; 0 or less is not past due.
int DaysPastDue(const vendors::LedgerRecord& opening, const std::string& endDate);

// The terms of an invoice as the report prints them: "2\10\30", "Net 30", "Due 15", "C.O.D.".
std::string LedgerTermsText(const vendors::LedgerRecord& invoice);

// ---------------------------------------------------------------------------------------
// One vendor's groups.

// An entry of the chain that takes part.
struct LedgerEntry {
    int recordNumber = 0;
    vendors::LedgerRecord record;
    std::string document, reference;       // blank-padded to 6
    bool debit = false;                    // a " DEBIT" entry
    double lineAmount = 0;                 // minus the amount, to the cent (owed is positive)
};

struct LedgerGroup {
    LedgerWorkRecord work;
    size_t opening = 0;                    // index of the opening entry in entries()
};

class VendorLedgerGroups {
public:
    // Called with each entry a pass handles (the report keeps the printer alive and shows
    // the document number), and with each work record written (record 1..n).
    std::function<void(const LedgerEntry&)> onEntry;
    std::function<void(int record, const LedgerWorkRecord&)> writeWork;

    explicit VendorLedgerGroups(const LedgerSelection& selection) : selection_(selection) {}

    // Takes the vendor's chain (void entries already left out) and keeps the entries that
    // take part, in chain order.
    void load(const std::vector<vendors::ChainRecord>& chain);
    // The three steps before printing, in this order.
    void build();          // groups from the entries, and the vendor's foreign part
    void markActive();     // which groups to show: open ones, and settled ones with an entry in the dates
    void selectDocuments();   // deposits only, payables only, or both

    const std::vector<LedgerEntry>& entries() const { return entries_; }
    const std::vector<LedgerGroup>& groups() const { return groups_; }
    // Minus the sum of the entries in a foreign currency, to the cent.
    double foreignPart() const { return foreignPart_; }
    // The groups (indices into groups()) an entry belongs to, ascending.
    const std::vector<size_t>& groupsOf(const LedgerEntry& entry) const;
    // The index in entries() of the last entry that belongs to a group.
    size_t lastEntryOf(size_t group) const { return lastEntry_[group]; }

private:
    bool belongsTo(const LedgerEntry& entry, const LedgerWorkRecord& group) const;
    void keepGroups(const std::function<bool(LedgerGroup&)>& keep);
    void indexGroups();
    void entryHandled(const LedgerEntry& e) const {
        if (onEntry) onEntry(e);
    }
    void written(size_t group) const {
        if (writeWork) writeWork(static_cast<int>(group + 1), groups_[group].work);
    }

    const LedgerSelection& selection_;
    std::vector<LedgerEntry> entries_;
    std::vector<LedgerGroup> groups_;
    double foreignPart_ = 0;
    std::unordered_map<std::string, std::vector<size_t>> byDocument_, byReference_;
    std::vector<size_t> lastEntry_;
};

}  // namespace payables
