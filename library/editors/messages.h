#pragma once
// The two routines that carry almost every conversation outside the entry fields:
// SPSPACE shows a message with " Press <space> to continue. " and waits for space or
// Enter; SPYESNO asks a question with " (y/n)? " and waits for a yes or no key. Neither
// uses the shared key codes, so Esc and the exit key do not cancel them.
//
// Keys are whole keys: an extended key (NUL + scan code) is one key and is ignored, never
// read as its second byte, so Alt+N (scan code 49) never answers "1".
#include <string>
#include <string_view>

namespace library {

struct Workstation;

// Reads keys until an ordinary key whose character is one of `characters`, and returns
// that character. Every other key, extended keys included, is ignored.
char WaitForKeyIn(Workstation& ws, std::string_view characters);

inline constexpr std::string_view continuePrompt = " Press <space> to continue. ";

// Invoice posting shows its second-row prompt without the leading blank.
enum class ContinuePromptForm { Standard, InvoicePosting };

// Shows message on row (and, when it is longer than 50 characters, the prompt on the row
// below), in colour, or normalColour when colour is 0 or less; waits for space or Enter;
// blanks the rows again and leaves normalColour set.
void SPSPACE(Workstation& ws, const std::string& message, int row, int colour,
             ContinuePromptForm form = ContinuePromptForm::Standard);

// Asks question + " (y/n)? " on row from column (0: centred, and the column used is stored
// back); answer becomes "Y" or "N" and "Yes" or "No " is shown after the question. With
// erase non-zero the question line is blanked afterwards.
void SPYESNO(Workstation& ws, const std::string& question, int row, int& column, int erase,
             std::string& answer, int colour);

}  // namespace library
