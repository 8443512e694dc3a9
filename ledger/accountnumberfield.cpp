/*
 * Fills in a keyed field that asks for an account number, checks it against the index and the
 * overflow list, and shows the description beside it. The entry field and its look-up window get
 * the same entry counts, so both cover the same accounts.
 */
#include "ledger/accountnumberfield.h"

#include "ledger/accountfile.h"

namespace ledger {

library::KeyedField AccountNumberField(const AccountFieldPlace& place, int keyLength,
                                       library::OverflowList& overflow, int indexCount, bool blankAccepted,
                                       const std::string& programCode) {
    library::KeyedField f;
    f.sources.keyLength = keyLength;
    // Key and filler together make the six-byte stored key: a 4-digit number leaves 2.
    f.sources.fillerLength = AccountKeyWidth - keyLength;
    f.sources.indexFile = place.indexFile;
    // The field keeps a pointer to the caller's list, so the list must outlive it. The counts are
    // copied now; if the list grows, build the field again.
    f.sources.list = &overflow;
    f.sources.indexLow = 1;
    f.sources.listLow = 1;
    f.sources.indexHigh = indexCount;
    f.sources.listHigh = overflow.count();
    f.fieldRow = place.row;
    f.fieldColumn = place.column;
    f.textRow = place.row;
    f.textColumn = place.textColumn;
    f.masterFile = place.accountFile;
    f.textWidth = 30;
    // The description follows the six-byte number in the account record and is 30 bytes wide.
    f.textOffset = AccountKeyWidth;
    f.clearWidth = keyLength;
    f.upperCase = -1;
    f.blankAccepted = blankAccepted ? -1 : 0;
    f.programCode = programCode;
    f.windowIndexCount = indexCount;
    f.windowListCount = overflow.count();
    f.window.headings = {"Acct", "Description", "", ""};
    f.window.prompt = "Enter account number";
    return f;
}

}  // namespace ledger
