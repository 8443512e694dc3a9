/*
 * Converts the chart of accounts' fixed-width records to structs and back, picks the link a
 * posting may use, and finds an account by its number. A look-up pads the number to a key,
 * searches the index, reads the record the entry points at and compares that record's own number
 * with the key. Link choice tries the exact pair first and falls back only as far as the rule
 * allows. Codes are compared blank-padded, so arguments are padded before each comparison. Packing
 * only returns bytes; storing them is the caller's step.
 */
#include "ledger/accountfile.h"

#include <algorithm>

#include "library/core/bytes.h"
#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/core/workstation.h"

namespace ledger {

using library::BytesAt;
using library::PackInt16;
using library::PadToWidth;
using library::UnpackInt16;

namespace {

// Positions are 1-based as in the layout. A position past the end of a short record reads as a
// blank instead of running off the view.
char byteAt(std::string_view record, int position) {
    const size_t at = static_cast<size_t>(position - 1);
    return at < record.size() ? record[at] : ' ';
}

constexpr int FirstLinkByte = 50;
constexpr int LinkWidth = 6;

// Link 1 starts at byte 50 and link 34 at 50 + 6 * 33 = 248, so the last cell ends at 253, the
// record's last byte.
int linkByte(int link) { return FirstLinkByte + LinkWidth * (link - 1); }

}  // namespace

// =======================================================================================
// Header

AccountFileHeader AccountFileHeader::unpack(std::string_view record) {
    AccountFileHeader h;
    h.accountsCreated = UnpackInt16(BytesAt(record, 1, 2));
    h.activeAccounts = UnpackInt16(BytesAt(record, 3, 2));
    h.lastPurgeDate = BytesAt(record, 5, 6);
    // The bytes after the date are carried along unchanged, so unpacking and packing a header does
    // not lose what they hold.
    h.rest = BytesAt(record, 11, AccountRecordLength - 10);
    return h;
}

std::string AccountFileHeader::pack() const {
    return PackInt16(accountsCreated) + PackInt16(activeAccounts) + PadToWidth(lastPurgeDate, 6) +
           PadToWidth(rest, AccountRecordLength - 10);
}

// =======================================================================================
// Links

bool AccountLink::usable() const { return active() && pair() != "    "; }

// Positions count from the start of the six-byte cell, not of the record; the caller cuts the cell
// out first.
AccountLink AccountLink::unpack(std::string_view bytes) {
    AccountLink link;
    link.division = BytesAt(bytes, 1, 2);
    link.profitCentre = BytesAt(bytes, 3, 2);
    link.balanceRecord = UnpackInt16(BytesAt(bytes, 5, 2));
    return link;
}

std::string AccountLink::pack() const {
    return PadToWidth(division, 2) + PadToWidth(profitCentre, 2) + PackInt16(balanceRecord);
}

// =======================================================================================
// Account record

int AccountRecord::findLink(std::string_view division, std::string_view profitCentre) const {
    // Both codes are padded to two characters because the pair is compared as one four-byte
    // string; an unpadded "1" would shift the profit centre and match nothing.
    const std::string wanted = PadToWidth(std::string(division), 2) + PadToWidth(std::string(profitCentre), 2);
    for (int i = 1; i <= LinkCount; ++i) {
        // An inactive link with the right codes is passed over, so a later active link with the
        // same pair can still be found.
        if (links[i].pair() == wanted && links[i].active()) return i;
    }
    return 0;
}

// Tests active, not usable, so a link with a balance record but four blank codes is listed too.
std::vector<int> AccountRecord::activeLinks() const {
    std::vector<int> out;
    for (int i = 1; i <= LinkCount; ++i) {
        if (links[i].active()) out.push_back(i);
    }
    return out;
}

// Several pairs can share a division, so a code is added only at its first appearance, which keeps
// link order. Links with divisions 01, 02, 01 give 01, 02.
std::vector<std::string> AccountRecord::activeDivisions() const {
    std::vector<std::string> out;
    for (int i : activeLinks())
        if (std::find(out.begin(), out.end(), links[i].division) == out.end()) out.push_back(links[i].division);
    return out;
}

std::vector<std::string> AccountRecord::activeProfitCentres(std::string_view division) const {
    const std::string wanted = PadToWidth(std::string(division), 2);
    std::vector<std::string> out;
    for (int i : activeLinks())
        if (links[i].division == wanted && std::find(out.begin(), out.end(), links[i].profitCentre) == out.end())
            out.push_back(links[i].profitCentre);
    return out;
}

// With active links 3 (01/10) and 5 (02/20), a line for 03/20 gets link 5 under SameProfitCentre
// and link 3 under FirstUsable, both flagged as substitutes. OwnPairOnly gives link 0.
LinkChoice AccountRecord::chooseLink(std::string_view division, std::string_view profitCentre, PairRule rule) const {
    // The own pair needs only an active link, so a blank pair can match itself here, while the
    // fallback below skips blank pairs.
    if (const int own = findLink(division, profitCentre); own > 0) return {own, false};
    if (rule == PairRule::OwnPairOnly) return {};
    const std::string centre = PadToWidth(std::string(profitCentre), 2);
    int firstUsable = 0;
    int sameCentre = 0;
    // One pass remembers the first candidate of both kinds; the zero tests keep later links from
    // replacing them.
    for (int i = 1; i <= LinkCount; ++i) {
        if (!links[i].usable()) continue;
        if (firstUsable == 0) firstUsable = i;
        if (sameCentre == 0 && links[i].profitCentre == centre) sameCentre = i;
    }
    const int chosen = rule == PairRule::SameProfitCentre && sameCentre > 0 ? sameCentre : firstUsable;
    if (chosen == 0) return {};
    return {chosen, true};
}

AccountRecord AccountRecord::create(const std::string& number, const std::vector<library::DivisionRecord>& pairs) {
    AccountRecord r;
    r.accountNumber = AccountKey(number);
    // Pairs beyond the 34 link cells are dropped, since the record has no room for them.
    const size_t n = std::min(pairs.size(), static_cast<size_t>(LinkCount));
    for (size_t i = 0; i < n; ++i) {
        // The pair list counts from 0 and links from 1, so pair 0 fills link 1 and cell 0 stays
        // unused.
        r.links[i + 1].division = PadToWidth(pairs[i].divisionCode, 2);
        r.links[i + 1].profitCentre = PadToWidth(pairs[i].profitCentreCode, 2);
        r.links[i + 1].balanceRecord = 0;
    }
    return r;
}

AccountRecord AccountRecord::unpack(std::string_view record) {
    AccountRecord r;
    r.accountNumber = BytesAt(record, 1, 6);
    r.description = BytesAt(record, 7, 30);
    r.accountType = byteAt(record, 37);
    r.normalBalance = byteAt(record, 38);
    r.salesFlag = byteAt(record, 39);
    r.highlightFlag = byteAt(record, 40);
    r.statementType = byteAt(record, 41);
    r.extraLines = byteAt(record, 42);
    r.totalLevel = byteAt(record, 43);
    r.link0 = BytesAt(record, 44, 6);
    for (int i = 1; i <= LinkCount; ++i) r.links[i] = AccountLink::unpack(BytesAt(record, linkByte(i), LinkWidth));
    return r;
}

// Fields are joined without offsets, so their order and widths are the layout: 6 + 30 + 7 + 6 + 34
// * 6 = 253 bytes. The seven flags must stay in the order unpack reads them.
std::string AccountRecord::pack() const {
    std::string out = PadToWidth(accountNumber, 6) + PadToWidth(description, 30);
    for (char c : {accountType, normalBalance, salesFlag, highlightFlag, statementType, extraLines, totalLevel}) {
        out += c;
    }
    out += PadToWidth(link0, 6);
    for (int i = 1; i <= LinkCount; ++i) out += links[i].pack();
    return out;
}

std::string AccountKey(std::string_view account) { return PadToWidth(std::string(account), AccountKeyWidth); }

// =======================================================================================
// Look-up

AccountLookup FindAccount(library::Workstation& ws, int indexFile, int accountFile, std::string_view account) {
    AccountLookup lookup;
    const std::string key = AccountKey(account);
    library::KeySearch search;
    search.keyLength = AccountKeyWidth;
    search.fillerLength = 0;
    // The count is read at each call, so the search range follows entries added since the last
    // look-up.
    search.entryCount = ws.files.readCount(indexFile);
    search.fileNumber = indexFile;
    search.key = key;
    const library::KeySearchResult hit = library::SPEBINRY(ws, search);
    // Returns with the default outcome, NotInIndex, and record number 0.
    if (hit.found == 0) return lookup;

    // Set before the record is verified, so a NotOnFile result also carries a record number and a
    // record. Callers must test found() before using either.
    lookup.recordNumber = hit.pointer;
    // A live entry never points past the account file.
    if (hit.pointer > 0)
        ws.files.checkRecord(accountFile, hit.pointer, library::TrimRight(key) + " points at record", indexFile);
    ws.files.get(accountFile, hit.pointer);
    lookup.record = AccountRecord::unpack(ws.files.buffer(accountFile).whole());
    // A pointer into a record of another number (deleted, or past the end of the file and
    // so blank) does not find the account.
    lookup.outcome = lookup.record.accountNumber == key ? AccountLookup::Outcome::Found
                                                        : AccountLookup::Outcome::NotOnFile;
    return lookup;
}

}  // namespace ledger
