#pragma once
// The cheque form layout: where on the pre-printed continuous cheque form each piece of a
// cheque is printed. The header block (payee, date, amounts) has 15 fields at a row and a
// column each, the detail stub (one line per paid document) 9 fields at a column, the
// summary stub (totals) 7 fields at a column with a caption each; the layout also says how
// many lines a form has, whether the stubs are blank paper (the program then prints its own
// headings and up to four header lines) and the pitch. Rows count from 1 at the top of a
// form, columns from 1 at its left edge; 0 means "not printed".
//
// It lives in SYSPARAM records 90 to 97 (73 bytes each; record 93 is no part of it and is
// never written). The forms set-up writes it; cheque printing reads it at start-up, with
// no locks. Each record is its fields followed by blanks to 73 bytes.
//
//   90   1-30  headerRow 1..15 (2-byte integers)      31-60 headerColumn 1..15
//   91   1-18  detailColumn 1..9     19-20 firstDetailLine    21-22 maxDetailLines
//        23-24 detailSeparation (1 a blank line, 2 a line of "*", else nothing)
//   92   1-34  generalMessage, printed under the detail stub lines
//   94   1-72  summaryLabel 1..6, 12 characters each
//   95   1-2   summaryDescriptionLine (0 none)   3-4 summaryDetailLine
//        5-18  summaryColumn 1..7    19-20 linesPerForm    21 blankStubs "Y"/"N"
//        22-23 charactersPerInch 10 or 12        24-35 summaryLabel 7
//   96   1-30  headerLine 1    31-60 headerLine 2    61 "@" = records 96 and 97 hold header lines
//   97   1-30  headerLine 3    31-60 headerLine 4    61-62 headerLineRow    63-64 headerLineColumn
//
// Records 96 and 97 are written only for blank stubs and read only when blankStubs is "Y"
// and byte 61 of record 96 is "@": a pre-printed layout leaves earlier header lines there.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace library {
struct Workstation;
}

namespace cheques {

inline constexpr int HeaderFields = 15;      // stored header fields; printing adds 16-19
inline constexpr int DetailFields = 9;
inline constexpr int SummaryFields = 7;
inline constexpr int HeaderLines = 4;
// The layout's records, in the order they are written and read.
inline constexpr std::array<int, 7> LayoutRecords = {90, 91, 92, 94, 95, 96, 97};

struct ChequeFormLayout {
    std::array<int16_t, HeaderFields + 1> headerRow{};      // [1..15] rec 90 bytes 2k-1..2k
    std::array<int16_t, HeaderFields + 1> headerColumn{};   // [1..15] rec 90 bytes 29+2k..30+2k
    std::array<int16_t, DetailFields + 1> detailColumn{};   // [1..9]  rec 91 bytes 2k-1..2k
    int16_t firstDetailLine = 0;                            // rec 91 19-20 row of the first stub line
    int16_t maxDetailLines = 0;                             // rec 91 21-22 stub lines a form holds
    int16_t detailSeparation = 3;                           // rec 91 23-24 1 blank, 2 "*" line, else none
    std::string generalMessage = std::string(34, ' ');      // rec 92 1-34
    std::array<std::string, SummaryFields + 1> summaryLabel;   // [1..7] 12 each: rec 94 12k-11..12k, 7 in rec 95 24-35
    int16_t summaryDescriptionLine = 0;                     // rec 95 1-2 row of the captions, 0 none
    int16_t summaryDetailLine = 0;                          // rec 95 3-4 row of the values
    std::array<int16_t, SummaryFields + 1> summaryColumn{}; // [1..7] rec 95 bytes 2k+3..2k+4
    int16_t linesPerForm = 0;                               // rec 95 19-20 physical lines of a form
    std::string blankStubs = "N";                           // rec 95 21 "Y" blank paper, "N" pre-printed
    int16_t charactersPerInch = 10;                         // rec 95 22-23 10 or 12
    std::array<std::string, HeaderLines + 1> headerLine;    // [1..4] 30 each: rec 96 1-60, rec 97 1-60
    std::string headerLinesMark = " ";                      // rec 96 61 "@" when 96 and 97 were written
    int16_t headerLineRow = 0;                              // rec 97 61-62 row of header line 1
    int16_t headerLineColumn = 0;                           // rec 97 63-64 column of the four lines

    ChequeFormLayout();

    // Record 90, 91, 92, 94, 95, 96 or 97: 73 bytes. Record 96 carries the "@" mark.
    std::string pack(int record) const;
    // Takes the fields of one record from its bytes (a short text reads as blank-padded).
    void unpack(int record, std::string_view bytes);
};

// The default caption of summary field k: "Cheque Date " .. "Total Cheque" for "B" and "C",
// "Check Date  " .. "Total Check " otherwise; 12 characters.
std::string DefaultSummaryCaption(int k, const std::string& countryCode);

// The four standard layouts of the set-up: 10 or 12 characters per inch, pre-printed or
// blank stubs. Separation 3, no message, the default captions, no header lines.
ChequeFormLayout StandardPositionSet(int charactersPerInch, bool blankStubs, const std::string& countryCode);

// Cheque printing's reading of SYSPARAM (open on `fileNumber`): records 90, 91, 92, 94, 95
// as stored, nothing normalised; 96 and 97 only for blank stubs with the "@" mark, else the
// header lines blank at row and column 0.
ChequeFormLayout ReadLayoutForPrinting(library::Workstation& ws, int fileNumber);

// The layout as the print run uses it: header fields 1..19 (16-19 the header lines, placed
// only on blank stubs for a line that is not blank) with their rows and columns; the fields
// of each part in print order; the first row of the cheque and which comes first on a form.
struct PrintLayout {
    ChequeFormLayout stored;                     // summaryDescriptionLine 0 on pre-printed stubs
    std::array<int, 20> row{}, column{};         // header fields [1..19]
    std::vector<int> headerOrder;                // field numbers 1..19 by row, then column
    std::vector<int> detailOrder;                // 1..9 by column
    std::vector<int> summaryOrder;               // 1..7 by column
    int firstHeaderRow = 999;                    // smallest header row above 0; 999 when none
    bool stubFirst = false;                      // the detail stub lies above the cheque

    bool blank() const { return stored.blankStubs == "Y"; }
};
PrintLayout ArrangeForPrinting(const ChequeFormLayout& stored);

}  // namespace cheques
