#pragma once
// Account renumbering: an existing account gets a new number in every file that holds it.
//
// Account numbers are stored as plain text in many files: the ledger's own index, account,
// balance and detail files, the special accounts, the vendor file's expense accounts, and
// data files of the suite's inventory, payroll, job costing and other modules. There is no
// table of references, so the job walks each of these files record by record and replaces
// every account field that holds the old number. A field wider than 6 characters (a
// balance key: account, division, profit centre) holds it when its first 6 characters do,
// and only those are replaced.
//
// The index is rebuilt (renamed, without deleted entries, sorted); every other file that
// changes is written as a copy. All the copies are swapped over their files together in
// one replacement job (platform/replacejob.h), so that after a crash every file holds the
// old number or every file the new one. A file of another ledger that is not there is
// skipped, never created; an empty period file (this ledger's or the payroll's) is deleted.
//
// The program side of the job (its screen, the two numbers, the locks) is
// LedgerUtilities::ChangeAccountNumber of the ledger utilities (lmnt.h).
#include <string>
#include <vector>

#include "library/keyed/index.h"
#include "platform/files.h"

namespace ledger {

// How the data records of a file are found.
enum class RecordCounting {
    HeaderCount,       // record 1 bytes 1-2 hold n; the data records are 2 .. n + 1
    FileLength,        // no header: records 1 .. n, n the file's length in records, rounded to the nearest
    SpecialAccounts,   // GLSPACCT: records 2-49 (whatever byte 1 holds), then the pairs 50 .. 49 + pairCount
};

// One file the renumbering rewrites after the index, and where its account fields lie.
struct RenumberedFile {
    std::string stem;                 // data file stem: "GLACCTS", "GLBKET07", "PRBKET12", "IVTOP"
    std::string shownName;            // the name on the working line, 8 characters
    int recordLength = 0;
    RecordCounting counting = RecordCounting::HeaderCount;
    std::vector<int> accountFields;   // 1-based byte positions of the account fields (first 6 bytes compared)
    platform::OpenMode mode = platform::OpenMode::Shared;   // the payroll's files are opened unshared
    bool deletedWhenEmpty = false;    // the period files GLBKET and PRBKET
    bool showsDataPosition = false;   // APVEND, IVTOP, RBTOP: the working line counts data records from 1
};

// The files after the index, in the order the job treats them: GLACCTS, GLBUDGET, GLBKET01
// to 36, GLSPACCT, APVEND, IVTOP, RBTOP, PREMPMAS, PRCDEARN, PRBKET01 to 36, JCMASPHA,
// JCTIMTIC, JCGLINVS, JCINVTRY, PSBDY.
const std::vector<RenumberedFile>& RenumberedFiles();

// The account fields of record `record` (1-based) of a file whose header count is
// `headerCount` and whose length is `lengthRecords` records (rounded as its counting
// says); empty when the record is not a data record.
std::vector<int> AccountFieldsOf(const RenumberedFile& file, int record, int headerCount, int lengthRecords);

// Replaces, in one record, each account field whose first 6 bytes are oldKey by newKey
// (both 6 characters); the rest of a wider field stays. Returns the fields changed.
int RenumberRecord(std::string& record, const std::vector<int>& fields, const std::string& oldKey,
                   const std::string& newKey);

// The rebuilt index: every entry keyed oldKey keyed newKey, the entries whose pointer is
// below 1 dropped, the rest sorted ascending by key.
std::vector<library::IndexEntry> RenumberedIndex(const std::vector<library::IndexEntry>& entries,
                                                 const std::string& oldKey, const std::string& newKey);

// The chart of accounts' rule for a new number: exactly `length` characters once the
// blanks around it are removed, all of them digits, and a value above 0.
bool AccountNumberAccepted(const std::string& typed, int length);

}  // namespace ledger
