#pragma once
// The vendor code field the vendor programs ask with: a keyed field over the vendor index
// and the program's copy of the overflow, upper case, blank accepted, the vendor's name
// shown beside it and the look-up window over the same entries.
#include "library/keyed/index.h"
#include "library/keyed/keyed.h"

namespace vendors {

// Index entries 1 .. indexCount and the whole overflow list, by the 6-byte vendor code.
library::KeySources VendorKeySources(int indexFile, const library::OverflowList& overflow, int indexCount);

// The field at row, column on `sources`, the name (the 30 bytes after the code in
// `vendorFile`) at textRow, textColumn. The caller names its program where the new-key rule
// is to apply.
library::KeyedField VendorCodeField(const library::KeySources& sources, int vendorFile, int row, int column,
                                    int textRow, int textColumn);

}  // namespace vendors
