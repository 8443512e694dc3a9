#pragma once
// Windows, frames and grids that the programs share.
//
//   SPOPTWIN   a framed, shadowed pop-up list: menu, selection field or check list
//   SPSELWIN   a long list shown through SPOPTWIN a page at a time, with an extra entry
//   SPMENWIN   the numbered menu window of the utility programs, with the date and
//              division changes that every utility offers
//   SPBORDER, SPAPBOX, SPPSHALF, SPGDHALF, SPGDBODY
//              the frames and panels of the entry and display screens; they only draw and
//              return the columns where values belong
//
// Line pieces come from the shared boxChars (SPAPBOX alone uses fixed double lines) and
// colours from the shared colours. A pop-up saves the screen it covers, with its shadow,
// and puts it back when it closes. Arrays are 1-based: element 0 is not used.
//
// Each routine has its file (spoptwin.cpp, spselwin.cpp, spmenwin.cpp, spborder.cpp,
// spapbox.cpp, sppshalf.cpp, spgdhalf.cpp, spgdbody.cpp); windowdraw.h holds the drawing
// pieces they share. This header is the one include for the group.
#include <string>
#include <vector>

namespace library {

struct Workstation;

// ---------------------------------------------------------------------------------------
// Pop-up option lists

// The list of entries 1..count. row and column are corrected in place (out of range: placed
// automatically at 23 - height, 76 - width; column 1 is taken as 2); count is cut to 10 for
// a numbered list. style chooses the kind of list:
//   numbered   "" or a value above 0: labels 1..9, 0; a value n within the list draws a
//              divider above entry n; the digit keys choose
//   lettered   anything else ("A"): labels A..Z, chosen with the letter keys
//   "+/-"      at the start: left and right move, the navigation keys end the list (a field
//              in a row of report selection steps)
//   ")"        as fourth character ("+/-)"): no labels, each entry's first character is its
//              key ("G)eneral")
// and entries ending in "[ ]" or "[*]" make a check list, whose marks space and Enter flip.
// On return style holds the key that ended the list ("" for Enter or a hot key) and choice
// the chosen entry (0 for none); choice in is the entry highlighted first.
void SPOPTWIN(Workstation& ws, int& row, int& column, const std::string& title, int& count,
              std::vector<std::string>& entries, std::string& style, int& choice);

// entries 1..count shown a page at a time (9 entries, or all of them when style is a
// letter), each page followed by extraEntry. choice: the entry's number in the whole list,
// 999 for the extra entry, 0 when left with the exit key. PageUp, PageDown, Home and End turn
// the pages. A check list's marks are kept in entries.
void SPSELWIN(Workstation& ws, int& row, int& column, const std::string& title, int count,
              std::vector<std::string>& entries, const std::string& extraEntry, std::string& style, int& choice);

// ---------------------------------------------------------------------------------------
// The utility menu window

// The most actions the window shows: its frame starts on row 11 - count.
constexpr int MenuWindowMaxActions = 10;

// What "P" does in the window: the division and profit-centre change of every utility, or
// (the forms set-up only) it ends the window with the choice "P", and the help line then
// leaves out its "(P)rofit ..." part.
enum class MenuWindowP { DivisionChange, CallerChoice };

// Actions 1..count (at most 10) as numbered questions under "Would you like to". choice in:
// the action highlighted first ("" or "0": 1); out: "1".."10" or "M" (master menu), key "";
// or key = the exit key and choice unchanged. "D" changes the accounting date and "P" the
// division and profit centre (with more than one division record) without leaving; with
// MenuWindowP::CallerChoice "P" ends the window with choice "P" instead.
void SPMENWIN(Workstation& ws, int count, const std::string& title, const std::vector<std::string>& actions,
              std::string& key, std::string& choice, MenuWindowP p = MenuWindowP::DivisionChange);

// The help line of the utility menu window for the shared state's country and divisions.
std::string MenuWindowHelpLine(const Workstation& ws, MenuWindowP p = MenuWindowP::DivisionChange);

// ---------------------------------------------------------------------------------------
// Frames, panels and grids

// A full-width single frame, columns 1-79, from top with innerRows rows inside.
void SPBORDER(Workstation& ws, int top, int innerRows);

// A double-line box at row, column, width wide and height high, split by a single vertical
// at column + offset (the vendor update screen).
void SPAPBOX(Workstation& ws, int row, int column, int offset, int width, int height);

// A shadowed panel from column 6 to 76 with labels 1..rowCount on the left of a divider at
// column divider + 2.
void SPPSHALF(Workstation& ws, int top, int divider, int rowCount, const std::vector<std::string>& labels);

// The strip of highlighted header labels 1..count written from the cursor across the top
// line; answerColumns[i] becomes the column where the value of label i is to be shown
// (a label is its caption, two or more blanks, and room for the value). A label of "+"
// characters only reserves its room and shows nothing.
void DrawHeaderStrip(Workstation& ws, int count, const std::vector<std::string>& labels,
                     std::vector<int>& answerColumns);

// Header strip, then a full-width two-part panel of rowCount labelled rows with a divider
// at column divider + 2.
void SPGDHALF(Workstation& ws, int top, int divider, int headerCount, const std::vector<std::string>& headers,
              int rowCount, const std::vector<std::string>& labels, std::vector<int>& answerColumns);

// Header strip, then the framed table of an entry grid: columnCount columns of the given
// widths, centred, titled (a short title is letter-spaced in titles), with bodyRows rows.
void SPGDBODY(Workstation& ws, int top, int bodyRows, int headerCount, const std::vector<std::string>& headers,
              int columnCount, std::vector<std::string>& titles, const std::vector<int>& widths,
              std::vector<int>& answerColumns);

}  // namespace library
