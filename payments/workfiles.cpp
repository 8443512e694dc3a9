/*
 * Turns open-item and general ledger lines into fixed-length records and back, and moves them
 * between memory and the two work files. Writing packs a line into the file's buffer and then puts
 * the buffer to a numbered record; reading gets the record and unpacks the buffer. Records count
 * from 1, and the readers rely on the caller for how many are valid. The files have to be created
 * or opened before any record is moved, and both stay locked until they are released together.
 */
#include "payments/workfiles.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"

namespace payments {

using library::PackDouble;
using library::PadToWidth;
using library::UnpackDouble;

bool OpenItemLine::empty() const { return library::IsBlank(document); }

// Drops the separators: "24.03.15" gives "240315". Padding to 8 first keeps substr from throwing
// on a short or empty date.
std::string OpenItemLine::dateYymmdd() const {
    const std::string d = PadToWidth(date, 8);
    return d.substr(0, 2) + d.substr(3, 2) + d.substr(6, 2);
}

// The widths add up to the record: 26 characters of text, seven doubles of 8 bytes and 2 bytes of
// kind make 84. The order of the fields must stay the same as in unpack.
std::string OpenItemLine::pack() const {
    std::string r = PadToWidth(document, 6) + PadToWidth(date, 8) + PadToWidth(terms, 12);
    for (double v : {documentAmount, openBalance, cash, discountAvailable, discount, debit, newBalance})
        r += PackDouble(v);
    r += lineKind ? library::PackInt16(*lineKind) : std::string("  ");
    return r;
}

OpenItemLine OpenItemLine::unpack(std::string_view record) {
    // A short record is filled up to 84, so none of the fixed offsets below can fall outside it.
    const std::string r = PadToWidth(std::string(record), 84);
    OpenItemLine l;
    l.document = r.substr(0, 6);
    l.date = r.substr(6, 8);
    l.terms = r.substr(14, 12);
    // Same order as the list in pack; the position in this array decides the offset. For cash, i
    // is 2 and the bytes start at 26 + 16 = 42.
    double* fields[] = {&l.documentAmount, &l.openBalance, &l.cash, &l.discountAvailable,
                        &l.discount, &l.debit, &l.newBalance};
    for (int i = 0; i < 7; ++i) *fields[i] = UnpackDouble(std::string_view(r).substr(26 + 8 * static_cast<size_t>(i), 8));
    const std::string kind = r.substr(82, 2);
    // Two blanks mean no kind, which keeps it distinct from kind 0. The number 8224 has the same
    // two bytes and could not be stored as a kind.
    if (kind != "  ") l.lineKind = library::UnpackInt16(kind);
    return l;
}

// Only the negated side is rounded: 125.5 with sign 'C' gives -125.50, while a 'D' amount is
// returned exactly as held.
double GlWorkLine::postedAmount() const {
    return sign == 'D' ? amount : library::RoundReal(-amount, 2);
}

// The sign is a single byte at offset 48, so the doubles after it start at the odd offsets 49, 57
// and 71. A changed width here moves each later offset in unpack.
std::string GlWorkLine::pack() const {
    return PadToWidth(account, 6) + PadToWidth(description, 30) + PadToWidth(division, 2) +
           PadToWidth(profitCentre, 2) + PackDouble(amount) + std::string(1, sign) + PackDouble(discount) +
           PackDouble(other) + PadToWidth(invoiceDate, 6) + PackDouble(invoiceBalance);
}

GlWorkLine GlWorkLine::unpack(std::string_view record) {
    const std::string r = PadToWidth(std::string(record), 79);
    const std::string_view v(r);
    GlWorkLine l;
    l.account = r.substr(0, 6);
    l.description = r.substr(6, 30);
    l.division = r.substr(36, 2);
    l.profitCentre = r.substr(38, 2);
    l.amount = UnpackDouble(v.substr(40, 8));
    l.sign = r[48];
    l.discount = UnpackDouble(v.substr(49, 8));
    l.other = UnpackDouble(v.substr(57, 8));
    l.invoiceDate = r.substr(65, 6);
    l.invoiceBalance = UnpackDouble(v.substr(71, 8));
    return l;
}

void WriteOpenItem(library::Workstation& ws, int fileNumber, int record, const OpenItemLine& line) {
    ws.files.buffer(fileNumber).setWhole(line.pack());
    ws.files.put(fileNumber, record);
}

OpenItemLine ReadOpenItem(library::Workstation& ws, int fileNumber, int record) {
    ws.files.get(fileNumber, record);
    return OpenItemLine::unpack(ws.files.buffer(fileNumber).whole());
}

std::vector<OpenItemLine> ReadOpenItems(library::Workstation& ws, int fileNumber, int count) {
    std::vector<OpenItemLine> lines;
    for (int k = 1; k <= count; ++k) lines.push_back(ReadOpenItem(ws, fileNumber, k));
    return lines;
}

// Numbering starts at 1 on each call, so a new set overwrites the old from the front. Nothing
// removes records beyond the new count, so readers must be given the count of the latest set.
void WriteGlWorkLines(library::Workstation& ws, int fileNumber, const std::vector<GlWorkLine>& lines) {
    int record = 0;
    for (const GlWorkLine& line : lines) {
        ws.files.buffer(fileNumber).setWhole(line.pack());
        ws.files.put(fileNumber, ++record);
    }
}

std::vector<GlWorkLine> ReadGlWorkLines(library::Workstation& ws, int fileNumber, int count) {
    std::vector<GlWorkLine> lines;
    for (int k = 1; k <= count; ++k) {
        ws.files.get(fileNumber, k);
        lines.push_back(GlWorkLine::unpack(ws.files.buffer(fileNumber).whole()));
    }
    return lines;
}

void CreatePaymentWorkFiles(library::Workstation& ws, const WorkFileNumbers& numbers) {
    // Claimed open and locked whole: two workstations starting in one minute never share a name.
    library::createWorkFiles(ws, {OpenItemWorkCode, GlWorkCode}, library::SuffixDigits::Minutes,
                             {{numbers.openItems, library::recordLength::OpenItem, {}},
                              {numbers.glWork, library::recordLength::GlWork, {}}});
}

void OpenPaymentWorkFiles(library::Workstation& ws, const WorkFileNumbers& numbers) {
    library::OpenOpenItemFile(ws, numbers.openItems);
    ws.files.lock(numbers.openItems);
    library::OpenGlWorkFile(ws, numbers.glWork);
    ws.files.lock(numbers.glWork);
}

void UnlockPaymentWorkFiles(library::Workstation& ws, const WorkFileNumbers& numbers) {
    // Released in the reverse of the order in which they were locked. The isOpen tests let this be
    // called when one or both files are not open.
    if (ws.files.isOpen(numbers.glWork)) ws.files.unlock(numbers.glWork);
    if (ws.files.isOpen(numbers.openItems)) ws.files.unlock(numbers.openItems);
}

// Built from the suffix in the shared state at the time of the call, so it must run while that
// suffix is still the one the files were created with.
std::vector<std::string> PaymentWorkStems(library::Workstation& ws) {
    return {std::string(OpenItemWorkCode) + ws.state.workFileSuffix, std::string(GlWorkCode) + ws.state.workFileSuffix};
}

}  // namespace payments
