#pragma once
// Keyed look-up: finding, walking and choosing master records by key.
//
// A master file's keys live in two sources between merges: its sorted index file and the
// program's OverflowList (index.h). These routines treat the two as one sorted sequence:
//
//   SPEBINRY, SPELNEAR   find one key in an index file (halving) or an overflow file (scan)
//   SPREADOV             load the live overflow entries into a sorted OverflowList
//   SPHIGKEY, SPLOWKEY   step to the previous / next key of both sources
//   SPWINDOW             the pop-up list behind the look-up key of a keyed field
//   SPSCROLL, SPSWSCRO   the keyed field: type, search, step, look up, suggest the nearest
//   SPISCROL             a short code chosen from an in-memory list of codes
//   PickListedCode       a cell's code picked on SPISCROL until it is one of the listed codes
//
// Where the current key stands in each source is a 4-byte real: a whole number k when it
// is that source's entry k, k + 0.5 when it lies between entries k and k + 1; low − 1 and
// high + 1 stand for the places before the first and after the last entry. The caller
// keeps the two positions between calls; that is all the state a walk has.
//
// Flags are −1 for true and 0 for false. None of these routines writes a file or takes a
// lock; every read goes through the common error handler.
//
// Files of the group (this header is the one include for it):
//   index.h, index.cpp    index and overflow file layouts, the OverflowList, the merge steps
//   spebinry.cpp, spelnear.cpp, spreadov.cpp   the searches and the overflow load
//   keyorder.cpp          the one walk in key order, SPHIGKEY and SPLOWKEY
//   spwindow.cpp          the look-up window
//   spscroll.cpp, spswscro.cpp, spiscrol.cpp   the keyed fields
#include <array>
#include <string>
#include <vector>

#include "library/keyed/index.h"

namespace library {

struct Workstation;

// --------------------------------------------------------------------------------------
// Searching one file

// What SPEBINRY and SPELNEAR are asked.
struct KeySearch {
    int keyLength = IndexKeyWidth;   // leading key bytes compared, 1..6
    int fillerLength = 0;            // bytes between the key and the pointer: 6 − key length
    int entryCount = 0;              // entries to search (the file's entryCount, read by the caller)
    int fileNumber = 0;              // the open index or overflow file
    std::string key;                 // the key looked for, blank-padded to the key length
};

struct KeySearchResult {
    int found = 0;      // −1 found (a live entry has the key), 0 not
    int position = 0;   // a record number of the searched file (see each procedure)
    int pointer = 0;    // recordPointer of the entry at the position
};

// Binary search of a sorted index. Found: the entry's record number and pointer. Not
// found: the last live entry below the key, or record 1 with pointer 0 when there is none
// (a place before the first entry); an empty index gives 0, 0, 0. A deleted entry's key is
// not found. Reads about log2(count) + 1 entries, plus deleted ones stepped back over.
KeySearchResult SPEBINRY(Workstation& ws, const KeySearch& search);

// Linear search of an index or overflow file: the first entry whose key equals the key.
// A matched entry of a sorted index whose pointer is below 1 is reported not found with its
// position and pointer; an overflow entry carrying the deletion mark never matches, not
// even a key typed as the mark. Not on file: 0, 0, 0. The file is read in large blocks;
// the file number's buffer holds the matched (or else the last) entry afterwards.
KeySearchResult SPELNEAR(Workstation& ws, const KeySearch& search);

// Loads the live entries of an overflow file into `list`, ascending by key, the first of
// two entries with one key kept: count in is the file's entryCount, out the number loaded
// (0 when it was below 1 or every entry is deleted). The list may hold more than 200.
void SPREADOV(Workstation& ws, int keyLength, int fillerLength, int fileNumber, int& count, OverflowList& list);

// --------------------------------------------------------------------------------------
// Walking in key order

// The two sources of a walk, with the entries taking part in each.
struct KeySources {
    int keyLength = IndexKeyWidth;        // key characters compared, 1..6
    int fillerLength = 0;                 // 6 − key length
    int indexFile = 0;                    // open sorted index file; 0 = no index source
    const OverflowList* list = nullptr;   // the list source; none = empty
    int indexLow = 1;                     // first index entry taking part (below 1 counts as 1)
    int listLow = 1;                      // first list element taking part
    int indexHigh = 0;                    // last index entry taking part (normally entryCount)
    int listHigh = 0;                     // last list element taking part (normally the list's count)
};

// Where a keyed field, a walk or the look-up window stands, and what it found. The walks
// read and write the positions and set the rest; the fields and the window use all of it.
struct KeyedFieldState {
    int fromIndex = 0;          // −1: the key was found in, or taken from, the index
    int fromList = 0;           // −1: ... from the list
    float indexPosition = 0;    // place of the key in the index (whole k or k + 0.5)
    float listPosition = 0;     // place of the key in the list
    int pointer = 0;            // record pointer of the key; 0 when none
    std::string exitKey;        // the exit key that ended the field or window; "" for Enter
    std::string key;            // in: the key to start with; out: the key in the field
};

// The previous entry of both sources (the greatest live key below the current place) and
// the next (the least above). At either end nothing is returned: both flags 0, pointer 0,
// key empty. A change of direction never skips or repeats a key.
void SPHIGKEY(Workstation& ws, const KeySources& sources, KeyedFieldState& state);
void SPLOWKEY(Workstation& ws, const KeySources& sources, KeyedFieldState& state);

enum class KeyDirection { Previous, Next };
// The one walk behind SPHIGKEY (Previous) and SPLOWKEY (Next).
void StepInKeyOrder(Workstation& ws, const KeySources& sources, KeyedFieldState& state, KeyDirection direction);

// --------------------------------------------------------------------------------------
// The look-up window

// Column 3 or 4 of the window: a value read from a record that the master record links to.
struct WindowColumn {
    int linkOffset = 0;    // bytes of the master record before a 2-byte record number into this file; 0 = no link
    int fileNumber = 0;    // 0 = no such column
    int offset = 0;        // bytes of this file's record before the value
    int size = 0;          // bytes of the value
    std::string type;      // "" the bytes as text; "V" the number written in them; "I" 2-byte
                           // integer; "S" 4-byte real; "D" 8-byte real
    int width = 0;         // screen columns
    std::string format;    // print mask of a number ("###,###.##")
};

// The invoice posting program links an older window: it counts only the first
// 2 × lines + 1 live entries before it decides its size, and its filter has a second part.
enum class WindowForm { Standard, InvoicePosting };

// What a keyed field hands on to its window beyond its own sources and master file.
struct WindowLayout {
    int topRow = 0;              // 0 = default (the window stands above row 24)
    int leftColumn = 0;          // 0 = default (right-aligned at column 76); 1 counts as 2
    int lines = 0;               // list lines asked for; below 1 = 8
    std::string filter;          // wanted value of the 2-byte filter field; "?" matches any character
    std::string secondFilter;    // the older form: wanted value of the 2 bytes after the filter field
    int filterOffset = 0;        // bytes of the master record before the filter field; 0 = no filter
    WindowColumn column3;
    WindowColumn column4;
    std::array<std::string, 4> headings;   // over the key column and columns 2, 3, 4
    std::string prompt;          // question of the input line, followed by "?"
    WindowForm form = WindowForm::Standard;
};

struct LookupWindow {
    WindowLayout layout;
    KeySources sources;          // the entries taking part (low below 0 counts as 0; high below 1 or
                                 // above the count: the count)
    int indexCount = 0;          // the index's entryCount
    int listCount = 0;           // elements of the list
    int masterFile = 0;          // read at each entry's pointer; 0 = no column 2 and no filter
    int column2Offset = 0;       // bytes of the master record before column 2
    int column2Width = 0;        // bytes and screen columns of column 2
    int upperCase = 0;           // of the input line's editor
    int numeric = 0;
    int blankAccepted = 0;       // non-zero: Enter on an empty input line closes without a choice
};

// Opens the list at state.key and lets the operator page, scroll, type the start of a key
// and choose. With a choice the state gets the chosen key, pointer and positions and the
// from flag of its source is −1; without one (or when fewer than 4 entries are listed and
// the window does not open) both from flags are 0. exitKey is the key that closed it.
void SPWINDOW(Workstation& ws, const LookupWindow& window, KeyedFieldState& state);

// --------------------------------------------------------------------------------------
// Keyed fields

struct KeyedField {
    KeySources sources;          // indexHigh = the index count (0 = no index search), listHigh = the list count
    int fieldRow = 1, fieldColumn = 1;   // the input field
    int textRow = 0, textColumn = 0;     // the master record's text beside the key
    int masterFile = 0;          // read at the pointer; 0 = no text shown
    int textWidth = 0;           // bytes of the master record shown (30 names, 29 division names)
    int textOffset = 0;          // bytes of the master record before the text
    int clearWidth = 0;          // of the field editor
    int upperCase = 0;
    int numeric = 0;
    int blankAccepted = 0;       // non-zero: Enter on a blank field ends it without a record
    std::string programCode;     // the calling program, for the new-key rule (SPSCROLL only)
    int windowIndexCount = 0;    // the window opens only when these two add up to more than 0
    int windowListCount = 0;
    WindowLayout window;
};

// The keyed field over a sorted index and a list. Ends on Enter with a key found (or a
// blank accepted key, a key with "?", or a new key of an update program) or on another
// exit key; the state then holds the search's flags and positions, the pointer only of a
// key found (else 0), the exit key and the key blank-padded to the key length.
void SPSCROLL(Workstation& ws, const KeyedField& field, KeyedFieldState& state);
// The same field on the SPSWITCH editor, without the "?" and new-key rules.
void SPSWSCRO(Workstation& ws, const KeyedField& field, KeyedFieldState& state);

enum class KeyedFieldForm { Scroll, Switch };
// The one keyed field behind SPSCROLL and SPSWSCRO.
void RunKeyedField(Workstation& ws, const KeyedField& field, KeyedFieldState& state, KeyedFieldForm form);
// Leading characters, up to `width`, in which a candidate equals the typed key: of two
// neighbours the one that agrees further is the nearer.
int KeyAgreement(const std::string& candidate, const std::string& typed, int width);

// A short code (division, profit centre) chosen from an in-memory list of code +
// description elements, ascending by code, elements 1..count (element 0 not used).
struct CodeField {
    const std::vector<std::string>* list = nullptr;
    int count = 0;
    int descriptionRow = 0, descriptionColumn = 0;   // row 0 = the description is not shown
    int fieldRow = 1, fieldColumn = 1;
    int codeWidth = 2;           // the code is blank-padded or cut to this width
    int codeLength = 2;          // field width and code characters compared
    int upperCase = 0;
    int numeric = 0;
    int blankAccepted = 0;
};

struct CodeFieldState {
    int found = 0;               // −1 when the code is in the list
    float position = 0;          // whole k: element k; k + 0.5: between elements k and k + 1
    std::string exitKey;         // in: the calling program's code (the new-code rule); out: the exit key, "" for Enter
    std::string code;
    std::string description;     // the rest of the code's element, as last shown
};

void SPISCROL(Workstation& ws, const CodeField& field, CodeFieldState& state);

// A 2-character code for a grid cell at row, column from codes (sorted and made distinct
// here; none listed: blankCode). One code is taken at once; otherwise SPISCROL starts at
// `start` and repeats, with a beep, until Enter closes it on a listed code. A blank pick
// counts as blankCode. The code is shown at the cell in the normal colours.
std::string PickListedCode(Workstation& ws, std::vector<std::string> codes, const std::string& start, int row,
                           int column, const std::string& programCode, const std::string& blankCode);

}  // namespace library
