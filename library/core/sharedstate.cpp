/*
 * Turns the shared state and its tail into bytes and back, measures them in the menu programs'
 * layout, and builds a default state. The visit templates name the items, and serialise,
 * deserialise and layoutSize each run them with a visitor of their own: Writer, Reader or
 * LayoutSizer. The magic, the version and the tail kind stand outside that walk, so serialise and
 * deserialise must be changed together where those are concerned. Reader's item methods report no
 * failure themselves; deserialise asks ok() after each walk and hands its results over once
 * everything has been accepted.
 */
#include "library/core/sharedstate.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "platform/keyboard.h"

namespace library {

namespace {

// ---------------------------------------------------------------------------------------
// The item list. One walk over the block in its fixed order drives the writer, the reader
// and the layout sizes, so the three can never disagree about order or kind. S is the
// state (const for writing and sizing); V sees each item as text, integer, single, double
// or a reserved stretch.

template <class S, class V>
void visitPrintSettings(S& group, V& v) {
    // Visited although it carries nothing, because its two bytes hold a place in both the
    // serialised form and the layout; leaving it out would shift every later item.
    v.integer(group.unused);
    v.text(group.closeMode);
    v.text(group.flag);
    v.integer(group.linesPerPage);
    v.text(group.condensed);
}

// The sequence of calls is the format itself and follows the item numbers 1 to 44 in the header.
// Adding, dropping or moving an item changes the bytes, so FormatVersion has to change with it; a
// change in size also affects SharedStateLayoutSize.
template <class S, class V>
void visitState(S& s, V& v) {
    v.text(s.programSuffix);
    v.reserved(s.reserved1);
    v.text(s.countryCode);
    v.text(s.closeMode);
    v.text(s.accountSizeMode);
    v.integer(s.displayType);
    for (auto& piece : s.boxChars) v.text(piece);
    for (auto& key : s.keyCodes) v.text(key);
    v.integer(s.printerNumber);
    v.text(s.printerPort);
    for (auto& code : s.printerCodes) v.text(code);
    // Each group takes 16 bytes in the menu layout, three texts and two integers, so the three
    // groups add 48.
    for (auto& group : s.savedPrintSettings) visitPrintSettings(group, v);
    v.integer(s.condensedPrint);
    v.integer(s.spoolNumber);
    v.integer(s.printToScreen);
    v.integer(s.linesPerPage);
    v.reserved(s.reserved2);
    v.text(s.userLevel);
    v.reserved(s.reserved3);
    v.text(s.workFileSuffix);
    v.text(s.currentDivision);
    v.text(s.currentProfitCentre);
    v.text(s.callerProgram);
    v.text(s.accountingDate);
    v.text(s.companyName);
    v.single(s.exchangeRate);
    v.text(s.divisionName);
    v.text(s.dataDrive);
    v.text(s.dataDirectory);
    v.integer(s.accountNumberLength);
    v.reserved(s.reserved4);
    v.text(s.jobCostingInstalled);
    v.reserved(s.reserved5);
    // All 4 x 13 slots are walked, the unused index 0 included. That makes 52 texts, or 208 bytes
    // of descriptors in the menu layout, and skipping the unused ones would break the size of 860.
    for (auto& year : s.periodEndDates)
        for (auto& date : year) v.text(date);
    v.single(s.divisionRate1);
    v.single(s.divisionRate2);
    v.integer(s.divisionCount);
    for (auto& record : s.divisionRecords) v.text(record);
    v.integer(s.lockWaitSeconds);
    v.text(s.menuRequest);
    for (auto& year : s.fiscalYears) v.text(year);
    v.integer(s.currentPeriod);
    v.integer(s.lastDatePeriod);
    for (auto& colour : s.colours) v.integer(colour);
}

// Adds 88 bytes to the menu layout (860 + 88 = 948). All four bankList slots are walked, though
// slot 0 is unused.
template <class P, class V>
void visitPayment(P& p, V& v) {
    v.text(p.vendorCode);
    v.text(p.vendorName);
    v.integer(p.vendorRecordNumber);
    v.integer(p.bankCount);
    for (auto& bank : p.bankList) v.text(bank);
    v.text(p.payablesAccount);
    v.text(p.discountAccount);
    v.text(p.interestAccount);
    v.text(p.salesTaxAccount);
    v.text(p.transactionType);
    v.text(p.applyMethod);
    v.text(p.chequeNumber);
    v.real(p.paymentAmount);
    v.integer(p.periodNumber);
    v.text(p.periodSuffix);
    v.integer(p.purchaseYearField);
    v.text(p.paymentDate);
    v.single(p.vendorRate);
    v.text(p.vendorCurrency);
    v.text(p.exchangeAccount);
}

// Adds 48 bytes to the menu layout: the 4 reserved ones, eight texts, one double and two integers.
template <class J, class V>
void visitJob(J& j, V& v) {
    v.reserved(j.reserved);
    v.text(j.vendorCode);
    v.text(j.division);
    v.text(j.profitCentre);
    v.text(j.documentDate);
    v.text(j.vendorName);
    v.text(j.invoiceNumber);
    v.text(j.purchaseOrder);
    v.real(j.amountToAllocate);
    v.integer(j.fromJobMenu);
    v.integer(j.periodNumber);
    v.text(j.periodSuffix);
}

template <class R, class V>
void visitReport(R& r, V& v) {
    v.text(r.subjectCode);
    v.text(r.fromDate);
    v.text(r.toDate);
}

template <class T, class V>
void visitTail(T& tail, V& v) {
    // The kind must be set before this runs, since it picks the one member that is visited. The
    // other members are not written, so after reading they hold their defaults, whatever the
    // sender had in them.
    switch (tail.kind) {
        case TailKind::Payment: visitPayment(tail.payment, v); break;
        case TailKind::Job: visitJob(tail.job, v); break;
        case TailKind::Report: visitReport(tail.report, v); break;
        case TailKind::None: break;
    }
}

// ---------------------------------------------------------------------------------------
// Serialised form.

constexpr char Magic[4] = {'K', 'S', 'S', 'T'};
// deserialise refuses every other number and converts nothing, so raising this makes blocks
// written with the previous number unreadable.
constexpr uint16_t FormatVersion = 1;

// Its text, integer, single, real and reserved methods pair with those of Reader, which lets one
// template drive both. byte and put16 serve serialise directly for what lies outside the walk.
class Writer {
public:
    std::vector<uint8_t> bytes;

    void text(const std::string& value) {
        // A 2-byte length cannot say more; no text of the block comes near it.
        const size_t length = std::min<size_t>(value.size(), 0xFFFF);
        put16(static_cast<uint16_t>(length));
        // Takes exactly the number of bytes just announced, so even a clipped text leaves the next
        // item where the reader expects it.
        bytes.insert(bytes.end(), value.begin(), value.begin() + length);
    }
    void integer(int16_t value) { put16(static_cast<uint16_t>(value)); }
    // The bit pattern is stored rather than a converted number, so the value comes back exact to
    // the last bit.
    void single(float value) { putLittle(std::bit_cast<uint32_t>(value), 4); }
    void real(double value) { putLittle(std::bit_cast<uint64_t>(value), 8); }
    template <size_t N>
    void reserved(const std::array<uint8_t, N>& stretch) {
        bytes.insert(bytes.end(), stretch.begin(), stretch.end());
    }
    void byte(uint8_t value) { bytes.push_back(value); }
    void put16(uint16_t value) { putLittle(value, 2); }

private:
    void putLittle(uint64_t value, int width) {
        // Shifting makes the order independent of the machine: 66 at width 2 goes out as 42 00 in
        // hex, and -1, made unsigned by integer, as FF FF.
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
};

// Reads items in the same walk; after the first shortfall it stops taking bytes and the
// whole read is refused.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    // Tells a complete read from one that leaves bytes over, which ok() alone would not show.
    bool atEnd() const { return pos_ == bytes_.size(); }

    void text(std::string& value) {
        uint16_t length = 0;
        if (!get16(length) || !have(length)) return;
        // The length comes from the stream and not from a terminator, so zero bytes inside a text
        // are kept.
        value.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
    }
    void integer(int16_t& value) {
        uint16_t raw = 0;
        // On a shortfall the target keeps the value it had; the caller learns of it through ok().
        if (get16(raw)) value = static_cast<int16_t>(raw);
    }
    void single(float& value) {
        uint64_t raw = 0;
        if (getLittle(raw, 4)) value = std::bit_cast<float>(static_cast<uint32_t>(raw));
    }
    void real(double& value) {
        uint64_t raw = 0;
        if (getLittle(raw, 8)) value = std::bit_cast<double>(raw);
    }
    template <size_t N>
    void reserved(std::array<uint8_t, N>& stretch) {
        if (!have(N)) return;
        std::memcpy(stretch.data(), bytes_.data() + pos_, N);
        pos_ += N;
    }
    bool byte(uint8_t& value) {
        if (!have(1)) return false;
        value = bytes_[pos_++];
        return true;
    }
    bool get16(uint16_t& value) {
        uint64_t raw = 0;
        if (!getLittle(raw, 2)) return false;
        value = static_cast<uint16_t>(raw);
        return true;
    }

private:
    bool have(size_t count) {
        // pos_ moves on only after this check has passed, so it cannot go beyond the end and the
        // subtraction cannot wrap. A failure is kept in ok_ because a later, shorter item might
        // still fit and would then be read from the wrong place.
        if (ok_ && bytes_.size() - pos_ >= count) return true;
        ok_ = false;
        return false;
    }
    bool getLittle(uint64_t& value, int width) {
        if (!have(width)) return false;
        value = 0;
        // Each byte is widened to 64 bits before the shift; an int shifted by 32 or more, as the
        // upper half of a double needs, would be undefined.
        for (int i = 0; i < width; ++i) value |= uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += width;
        return true;
    }

    // A reference, not a copy: the vector has to outlive the reader and keep its size while it is
    // being read.
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// ---------------------------------------------------------------------------------------
// The menu programs' layout: a text is a 4-byte descriptor there, whatever its length.

struct LayoutSizer {
    // Grows by the kind of each item and ignores the values, so an empty state measures the same
    // as a filled one.
    int total = 0;
    void text(const std::string&) { total += 4; }
    void integer(int16_t) { total += 2; }
    void single(float) { total += 4; }
    void real(double) { total += 8; }
    template <size_t N>
    void reserved(const std::array<uint8_t, N>&) { total += static_cast<int>(N); }
};

// Takes ints because values such as 0xDA do not fit a signed char, and a braced list of char would
// reject them as narrowing.
std::string byteText(std::initializer_list<int> bytes) {
    std::string text;
    for (int b : bytes) text.push_back(static_cast<char>(b));
    return text;
}

}  // namespace

std::vector<uint8_t> serialise(const SharedState& state, const HandOverTail& tail) {
    Writer w;
    // Magic is an array of four characters with no terminator, so exactly four bytes start the
    // block.
    w.bytes.assign(Magic, Magic + sizeof Magic);
    w.put16(FormatVersion);
    visitState(state, w);
    // Goes ahead of the tail's items because the reader has to know the kind before it can choose
    // which items to read.
    w.byte(static_cast<uint8_t>(tail.kind));
    visitTail(tail, w);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // vector would be copied.
    return std::move(w.bytes);
}

bool deserialise(const std::vector<uint8_t>& bytes, SharedState& state, HandOverTail& tail) {
    // The size is tested first, as memcmp would otherwise read past the end of a shorter vector.
    if (bytes.size() < sizeof Magic || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) return false;
    Reader r(bytes);
    std::array<uint8_t, sizeof Magic> magic{};
    // The magic has been compared already; reading it again moves the reader on to the version.
    r.reserved(magic);
    uint16_t version = 0;
    if (!r.get16(version) || version != FormatVersion) return false;

    // Reading goes into local objects, so on every false return the caller's state and tail are as
    // they were before.
    SharedState readState;
    visitState(readState, r);
    uint8_t kind = 0;
    // The range is tested before the cast, so a byte of 4 or more never becomes a TailKind. Report
    // is the highest kind, and a kind added after it must take its place in this test.
    if (!r.ok() || !r.byte(kind) || kind > static_cast<uint8_t>(TailKind::Report)) return false;
    HandOverTail readTail;
    readTail.kind = static_cast<TailKind>(kind);
    visitTail(readTail, r);
    // Both tests are needed: a read can fail with pos_ already at the end, and a complete read can
    // leave extra bytes behind it.
    if (!r.ok() || !r.atEnd()) return false;

    state = std::move(readState);
    tail = std::move(readTail);
    return true;
}

int layoutSize(TailKind kind) {
    LayoutSizer sizer;
    const SharedState state;
    visitState(state, sizer);
    HandOverTail tail;
    // The kind alone decides what is added to the state's 860 bytes; the tail's contents stay at
    // their defaults. Report adds three descriptors and gives 872.
    tail.kind = kind;
    const HandOverTail& constTail = tail;
    visitTail(constTail, sizer);
    return sizer.total;
}

// The suite's menu defaults. Key assignments: the cursor and editing keys as the keyboard
// gives them; F1 look-up, F2 change printer, F3 insert line, F4 delete line, F5 previous
// record, F6 next record, F7 and F8 the spare field-ending keys, F9 command shell, Esc exit.
// Colours: light grey text on blue, yellow headings, white input, light red messages, the
// chosen line white on cyan, light cyan frames. Printer: model 1 on LPT1, 66 lines a page.
SharedState defaultSharedState() {
    namespace scan = platform::scan;
    using platform::extendedKey;

    // Whatever is not assigned below keeps the default from the struct: the company name and
    // work-file suffix are empty, the periods are 0 and the reserved stretches are zero bytes.
    SharedState s;
    s.programSuffix = "";
    s.countryCode = "C";
    s.closeMode = "";
    s.accountSizeMode = "G";
    s.displayType = 3;  // colour, one page

    // Code page 437 box pieces, slot by slot (slot 10 is not used: a blank).
    s.boxChars = {
        byteText({0xDA}), byteText({0xBF}), byteText({0xC0}), byteText({0xD9}),  // ┌ ┐ └ ┘
        byteText({0xC2}), byteText({0xB4}), byteText({0xC1}), byteText({0xC3}),  // ┬ ┤ ┴ ├
        byteText({0xB3}), byteText({0xC4}), " ",                           // │ ─
        byteText({0xC9}), byteText({0xBB}), byteText({0xC8}), byteText({0xBC}),  // ╔ ╗ ╚ ╝
        byteText({0xCB}), byteText({0xB9}), byteText({0xCA}), byteText({0xCC}),  // ╦ ╣ ╩ ╠
        byteText({0xBA}), byteText({0xCD}), byteText({0xCE}),                 // ║ ═ ╬
        byteText({0xD2}), byteText({0xB5}), byteText({0xD0}), byteText({0xC6}), byteText({0xD7}),  // ╥ ╡ ╨ ╞ ╫
    };

    // Assigned by slot name, so the pairing does not depend on the order of these lines. All
    // twenty slots get a key, and Esc is the one not built with extendedKey.
    s.keyCodes[keyUp] = extendedKey(scan::Up);
    s.keyCodes[keyDown] = extendedKey(scan::Down);
    s.keyCodes[keyRight] = extendedKey(scan::Right);
    s.keyCodes[keyLeft] = extendedKey(scan::Left);
    s.keyCodes[keyPageUp] = extendedKey(scan::PageUp);
    s.keyCodes[keyPageDown] = extendedKey(scan::PageDown);
    s.keyCodes[keyHome] = extendedKey(scan::Home);
    s.keyCodes[keyEnd] = extendedKey(scan::End);
    s.keyCodes[keyInsert] = extendedKey(scan::Insert);
    s.keyCodes[keyDelete] = extendedKey(scan::Delete);
    s.keyCodes[keyInsertLine] = extendedKey(scan::F3);
    s.keyCodes[keyDeleteLine] = extendedKey(scan::F4);
    s.keyCodes[keyPrevRecord] = extendedKey(scan::F5);
    s.keyCodes[keyNextRecord] = extendedKey(scan::F6);
    s.keyCodes[keyLookup] = extendedKey(scan::F1);
    s.keyCodes[keyShell] = extendedKey(scan::F9);
    s.keyCodes[keySpare1] = extendedKey(scan::F7);
    s.keyCodes[keySpare2] = extendedKey(scan::F8);
    s.keyCodes[keyChangePrinter] = extendedKey(scan::F2);
    s.keyCodes[keyExit] = platform::keyEscape;

    // Model 1 of the printer table with its control strings.
    s.printerNumber = 1;
    s.printerPort = "LPT1";
    // Ten strings for the ten slots, in slot order. In "\x1bT" the hex escape ends at the T
    // because T is no hex digit; a letter from A to F in that place would be read as part of the
    // number.
    s.printerCodes = {byteText({29}), byteText({30}), byteText({31}), byteText({30}), byteText({31}),
                      byteText({29}), "\x1bT",     "\x1bI",     byteText({28}), byteText({30})};
    // Copies s.closeMode, so closeMode has to be set before this line.
    for (auto& group : s.savedPrintSettings) group = PrintSettingsGroup{0, s.closeMode, "N", 66, "N"};
    s.condensedPrint = 0;
    s.spoolNumber = 0;
    s.printToScreen = 0;
    s.linesPerPage = 66;

    s.userLevel = "9";
    s.accountingDate = "";
    s.exchangeRate = 0;          // taken as 1.0
    s.dataDrive = "";            // the current drive
    s.accountNumberLength = 4;
    s.jobCostingInstalled = "N";
    s.divisionCount = 0;
    s.lockWaitSeconds = 0;       // the error handler makes it 20 on the first conflict

    // All nine slots are set, with the usual sixteen text-mode colour numbers, where adding 8
    // gives the bright form: 3 is cyan and 11 light cyan.
    s.colours[backgroundColour] = 1;
    s.colours[borderColour] = 1;
    s.colours[frameColour] = 11;
    s.colours[highlightForeground] = 15;
    s.colours[highlightBackground] = 3;
    s.colours[normalColour] = 7;
    s.colours[secondHighlightColour] = 14;
    s.colours[inputColour] = 15;
    s.colours[messageColour] = 12;
    return s;
}

}  // namespace library
