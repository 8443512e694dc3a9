/*
 * Converts the cheque form layout between its fields and 73-byte records, builds the standard
 * layouts, and turns a stored layout into the one a print run follows. pack and unpack share one
 * byte map, so a field moved in one must be moved in the other. For printing,
 * ReadLayoutForPrinting fills a layout record by record through unpack, and ArrangeForPrinting
 * then derives positions and printing order from it. Field arrays are used from index 1, with
 * element 0 as a placeholder.
 */
#include "cheques/chequelayout.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/sorts/sorts.h"

namespace cheques {

using library::PackInt16;
using library::PadToWidth;
using library::UnpackInt16;

namespace {

constexpr int RecordLength = 73;
constexpr int CaptionWidth = 12;
constexpr int HeaderLineWidth = 30;
constexpr int MessageWidth = 34;
constexpr char LinesMark = '@';

// Positions count bytes from 1, while the substr calls in unpack count from 0: byte 21 is position
// 21 here but offset 20 there.
int16_t intAt(std::string_view r, int position) { return UnpackInt16(library::BytesAt(r, position, 2)); }

std::string finish(const std::string& fields) { return PadToWidth(fields, RecordLength); }

}  // namespace

ChequeFormLayout::ChequeFormLayout() {
    // A label or header line that no record supplies thus still has its full 12 or 30 characters.
    for (auto& label : summaryLabel) label = std::string(CaptionWidth, ' ');
    for (auto& line : headerLine) line = std::string(HeaderLineWidth, ' ');
}

// The order of the appends is the byte map, so each part needs its exact width or those behind it
// shift. Record 95 has 2 + 2 + 14 bytes before linesPerForm, which puts that field at bytes 19-20.
std::string ChequeFormLayout::pack(int record) const {
    std::string r;
    switch (record) {
        case 90:
            for (int k = 1; k <= HeaderFields; ++k) r += PackInt16(headerRow[k]);
            for (int k = 1; k <= HeaderFields; ++k) r += PackInt16(headerColumn[k]);
            break;
        case 91:
            for (int k = 1; k <= DetailFields; ++k) r += PackInt16(detailColumn[k]);
            r += PackInt16(firstDetailLine) + PackInt16(maxDetailLines) + PackInt16(detailSeparation);
            break;
        case 92: r = PadToWidth(generalMessage, MessageWidth); break;
        case 94:
            for (int k = 1; k <= 6; ++k) r += PadToWidth(summaryLabel[k], CaptionWidth);
            break;
        case 95:
            r = PackInt16(summaryDescriptionLine) + PackInt16(summaryDetailLine);
            for (int k = 1; k <= SummaryFields; ++k) r += PackInt16(summaryColumn[k]);
            r += PackInt16(linesPerForm) + PadToWidth(blankStubs, 1) + PackInt16(charactersPerInch) +
                 PadToWidth(summaryLabel[7], CaptionWidth);
            break;
        case 96:
            // The mark is written whatever headerLinesMark holds: packing record 96 itself
            // declares that header lines are present.
            r = PadToWidth(headerLine[1], HeaderLineWidth) + PadToWidth(headerLine[2], HeaderLineWidth) +
                std::string(1, LinesMark);
            break;
        case 97:
            r = PadToWidth(headerLine[3], HeaderLineWidth) + PadToWidth(headerLine[4], HeaderLineWidth) +
                PackInt16(headerLineRow) + PackInt16(headerLineColumn);
            break;
        default: break;   // record 93 and any other: not part of the layout
    }
    return finish(r);
}

// Changes only the fields of the given record, so a whole layout takes one call per record.
// Padding first keeps each substr below inside the text, even for an empty record.
void ChequeFormLayout::unpack(int record, std::string_view bytes) {
    const std::string r = PadToWidth(std::string(bytes), RecordLength);
    switch (record) {
        case 90:
            for (int k = 1; k <= HeaderFields; ++k) {
                headerRow[k] = intAt(r, 2 * k - 1);
                // The 15 rows fill bytes 1-30, so k = 1 gives 29 + 2 = 31 and k = 15 gives 59.
                headerColumn[k] = intAt(r, 29 + 2 * k);
            }
            break;
        case 91:
            for (int k = 1; k <= DetailFields; ++k) detailColumn[k] = intAt(r, 2 * k - 1);
            firstDetailLine = intAt(r, 19);
            maxDetailLines = intAt(r, 21);
            detailSeparation = intAt(r, 23);
            break;
        case 92: generalMessage = r.substr(0, MessageWidth); break;
        case 94:
            for (int k = 1; k <= 6; ++k) summaryLabel[k] = r.substr(static_cast<size_t>(12 * k - 12), CaptionWidth);
            break;
        case 95:
            summaryDescriptionLine = intAt(r, 1);
            summaryDetailLine = intAt(r, 3);
            for (int k = 1; k <= SummaryFields; ++k) summaryColumn[k] = intAt(r, 2 * k + 3);
            linesPerForm = intAt(r, 19);
            blankStubs = r.substr(20, 1);
            charactersPerInch = intAt(r, 22);
            summaryLabel[7] = r.substr(23, CaptionWidth);
            break;
        case 96:
            headerLine[1] = r.substr(0, HeaderLineWidth);
            headerLine[2] = r.substr(30, HeaderLineWidth);
            headerLinesMark = r.substr(60, 1);
            break;
        case 97:
            headerLine[3] = r.substr(0, HeaderLineWidth);
            headerLine[4] = r.substr(30, HeaderLineWidth);
            headerLineRow = intAt(r, 61);
            headerLineColumn = intAt(r, 63);
            break;
        default: break;
    }
}

std::string DefaultSummaryCaption(int k, const std::string& countryCode) {
    static const std::array<const char*, 8> cheque = {"",           "Cheque Date ", "Cheque No.  ", "Total Inv.  ",
                                                      "Total App.  ", "Total Dis.  ", "Total Debit ", "Total Cheque"};
    static const std::array<const char*, 8> check = {"",           "Check Date  ", "Check No.   ", "Total Inv.  ",
                                                     "Total App.  ", "Total Dis.  ", "Total Debit ", "Total Check "};
    // A field number outside 1 to 7 gets blanks of the same width instead of reading past the
    // tables.
    if (k < 1 || k > SummaryFields) return std::string(CaptionWidth, ' ');
    const bool chequeWording = countryCode == "B" || countryCode == "C";
    return (chequeWording ? cheque : check)[static_cast<size_t>(k)];
}

ChequeFormLayout StandardPositionSet(int charactersPerInch, bool blankStubs, const std::string& countryCode) {
    struct Set {
        int nameColumn, numberColumn, dateColumn, figuresColumn;
        std::array<int16_t, 10> detail;
        std::array<int16_t, 8> summary;
        int16_t firstDetailLine, summaryDescriptionLine;
    };
    // Column 0 keeps a field off the form: these sets print detail fields 3, 4, 5, 7 and 9 and
    // summary fields 1, 2, 3, 5 and 7.
    static const Set sets[4] = {
        {11, 57, 45, 67, {0, 0, 0, 1, 45, 14, 0, 57, 0, 70}, {0, 3, 23, 44, 0, 56, 0, 68}, 20, 0},   // 10 cpi, pre-printed
        {13, 68, 54, 80, {0, 0, 0, 1, 54, 17, 0, 68, 0, 84}, {0, 4, 28, 50, 0, 67, 0, 82}, 20, 0},   // 12 cpi, pre-printed
        {11, 57, 45, 67, {0, 0, 0, 3, 45, 14, 0, 57, 0, 70}, {0, 3, 23, 41, 0, 55, 0, 68}, 19, 33},  // 10 cpi, blank
        {13, 68, 54, 80, {0, 0, 0, 4, 54, 17, 0, 68, 0, 84}, {0, 4, 28, 49, 0, 66, 0, 82}, 19, 33},  // 12 cpi, blank
    };
    // Twelve pitch adds 1 and blank stubs add 2, so both together pick set 3. A pitch other than
    // 12 is treated as 10, here and in charactersPerInch below.
    const Set& s = sets[(charactersPerInch == 12 ? 1 : 0) + (blankStubs ? 2 : 0)];
    ChequeFormLayout l;
    for (int k = 2; k <= 6; ++k) {   // vendor name, three address lines, postal code on rows 7-11
        l.headerRow[k] = static_cast<int16_t>(5 + k);
        l.headerColumn[k] = static_cast<int16_t>(s.nameColumn);
    }
    // Fields 1 and 7 to 11 are left at row 0 and so are not printed.
    l.headerRow[12] = 1;
    l.headerColumn[12] = static_cast<int16_t>(s.numberColumn);
    l.headerRow[13] = 1;
    l.headerColumn[13] = static_cast<int16_t>(s.dateColumn);
    l.headerRow[14] = 1;
    l.headerColumn[14] = static_cast<int16_t>(s.figuresColumn);
    l.headerRow[15] = 3;
    l.headerColumn[15] = 1;
    l.detailColumn = s.detail;
    l.summaryColumn = s.summary;
    l.firstDetailLine = s.firstDetailLine;
    // Twelve lines from row 20 end at row 31, and from row 19 at row 30, which keeps them above
    // the captions on row 33 and the totals on row 34.
    l.maxDetailLines = 12;
    l.detailSeparation = 3;
    l.summaryDescriptionLine = s.summaryDescriptionLine;
    l.summaryDetailLine = 34;
    l.linesPerForm = 42;
    l.blankStubs = blankStubs ? "Y" : "N";
    l.charactersPerInch = static_cast<int16_t>(charactersPerInch == 12 ? 12 : 10);
    for (int k = 1; k <= SummaryFields; ++k) l.summaryLabel[k] = DefaultSummaryCaption(k, countryCode);
    return l;
}

ChequeFormLayout ReadLayoutForPrinting(library::Workstation& ws, int fileNumber) {
    ChequeFormLayout l;
    auto read = [&](int record) {
        ws.files.get(fileNumber, record);
        l.unpack(record, ws.files.buffer(fileNumber).whole());
    };
    // Record 95 has to be read before the test below, because it supplies blankStubs.
    for (int record : {90, 91, 92, 94, 95}) read(record);
    if (l.blankStubs == "Y") {
        ws.files.get(fileNumber, 96);
        // The mark is checked in the buffer before unpacking, so header lines left by an earlier
        // layout do not reach l. Without it headerLinesMark stays blank as well.
        if (ws.files.buffer(fileNumber).bytesAt(61, 1) == std::string(1, LinesMark)) {
            read(96);
            read(97);
        }
    }
    return l;
}

PrintLayout ArrangeForPrinting(const ChequeFormLayout& stored) {
    PrintLayout p;
    p.stored = stored;
    // Only blank stubs have a caption line of their own; a pre-printed stub carries its captions.
    if (!p.blank()) p.stored.summaryDescriptionLine = 0;
    for (int k = 1; k <= HeaderFields; ++k) {
        p.row[k] = stored.headerRow[k];
        p.column[k] = stored.headerColumn[k];
    }
    const bool linesOnFile = p.blank() && stored.headerLinesMark == std::string(1, LinesMark);
    for (int k = 1; k <= HeaderLines; ++k) {
        if (!linesOnFile || library::IsBlank(stored.headerLine[k])) continue;
        p.row[HeaderFields + k] = stored.headerLineRow + k - 1;
        p.column[HeaderFields + k] = stored.headerLineColumn;
    }

    // Each key is row, column and field number, two bytes apiece. The number settles ties and,
    // after the sort, tells from bytes 5-6 which field the key stands for. Element 0 is a dummy
    // because the keys are numbered from 1.
    std::vector<std::string> keys(1);
    for (int k = 1; k <= HeaderFields + HeaderLines; ++k)
        keys.push_back(PackInt16(static_cast<int16_t>(p.row[k])) + PackInt16(static_cast<int16_t>(p.column[k])) +
                       PackInt16(static_cast<int16_t>(k)));
    library::SPSTHEAP(HeaderFields + HeaderLines, keys);
    for (size_t i = 1; i < keys.size(); ++i) {
        const int k = UnpackInt16(keys[i].substr(4, 2));
        p.headerOrder.push_back(k);
        // Row 0 means not printed, so it must not count as the top of the cheque; such fields
        // still get a place in headerOrder.
        if (p.row[k] > 0 && p.row[k] < p.firstHeaderRow) p.firstHeaderRow = p.row[k];
    }
    // If no header field is placed, firstHeaderRow is still 999 and the stub counts as first. The
    // standard sets compare 19 or 20 with row 1, so there the cheque comes first.
    p.stubFirst = stored.firstDetailLine < p.firstHeaderRow;

    // The same scheme with four-byte keys, the field number in bytes 3-4. Fields at column 0 stay
    // in the list, so whoever prints from it has to skip them.
    auto byColumn = [](const auto& columns, int count) {
        std::vector<std::string> keys(1);
        for (int k = 1; k <= count; ++k) keys.push_back(PackInt16(columns[k]) + PackInt16(static_cast<int16_t>(k)));
        library::SPSTHEA2(count, keys);
        std::vector<int> order;
        for (size_t i = 1; i < keys.size(); ++i) order.push_back(UnpackInt16(keys[i].substr(2, 2)));
        return order;
    };
    p.detailOrder = byColumn(stored.detailColumn, DetailFields);
    p.summaryOrder = byColumn(stored.summaryColumn, SummaryFields);
    return p;
}

}  // namespace cheques
