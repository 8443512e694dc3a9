/*
 * Fills in the key sources and the code field that the vendor programs share, so that typed codes,
 * key-order walks and the look-up window cover the same index and overflow entries.
 */
#include "vendors/vendorcodefield.h"

namespace vendors {

namespace {

constexpr int CodeWidth = 6;   // bytes of a vendor code, in the index and the vendor record

}  // namespace

library::KeySources VendorKeySources(int indexFile, const library::OverflowList& overflow, int indexCount) {
    library::KeySources s;
    s.keyLength = CodeWidth;
    s.fillerLength = 0;
    s.indexFile = indexFile;
    // Only the address is kept, so the overflow list must outlive these sources and each field
    // built on them.
    s.list = &overflow;
    s.indexLow = 1;
    s.listLow = 1;
    s.indexHigh = indexCount;
    s.listHigh = overflow.count();
    return s;
}

library::KeyedField VendorCodeField(const library::KeySources& sources, int vendorFile, int row, int column,
                                    int textRow, int textColumn) {
    library::KeyedField f;
    f.sources = sources;
    f.fieldRow = row;
    f.fieldColumn = column;
    f.textRow = textRow;
    f.textColumn = textColumn;
    f.masterFile = vendorFile;
    f.textWidth = 30;
    // The code takes bytes 1-6, so the name starts at offset 6.
    f.textOffset = CodeWidth;
    f.clearWidth = CodeWidth;
    f.upperCase = -1;
    f.blankAccepted = -1;
    f.windowIndexCount = sources.indexHigh;
    f.windowListCount = sources.listHigh;
    f.window.headings = {"Code", "Description", "", ""};
    f.window.prompt = "Enter vendor code";
    return f;
}

}  // namespace vendors
