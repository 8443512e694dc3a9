#pragma once
// The account number field the ledger programs ask with: a keyed field over the account
// index and the program's copy of the overflow, keys of accountNumberLength digits, the
// account's description shown beside it and the look-up window over the same entries.
#include <string>

#include "library/keyed/index.h"
#include "library/keyed/keyed.h"

namespace ledger {

struct AccountFieldPlace {
    int indexFile;
    int accountFile;
    int row;
    int column;
    int textColumn;            // the description, on the field's row
};

// Index entries 1 .. indexCount and the whole overflow list, by keys of `keyLength` digits.
library::KeyedField AccountNumberField(const AccountFieldPlace& place, int keyLength,
                                       library::OverflowList& overflow, int indexCount, bool blankAccepted,
                                       const std::string& programCode);

}  // namespace ledger
