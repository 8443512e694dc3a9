#pragma once
// VTAG, the vendor labels: address labels for a range of vendors in code order, on
// continuous label stock of 1 to 4 labels across, printed on the report channel or into
// the screen report file, which the viewer RVUE then shows.
//
// The operator gives the label width and length in inches, the labels across, the first
// and the last vendor and whether an attention line with the contact person is printed.
// After the second row of labels the program asks whether the labels are aligned; "N"
// starts the run again from the first vendor. The cash vendor never gets a label.
//
// Files (numbers of this program, shared and only read): 2 APINDEX, 3 APOVER, 4 APVEND;
// the report channel 99.
#include "library/core/workstation.h"

namespace vendors {

namespace vtag {
// Label sizes in inches: ten characters and six lines to the inch. The widest label is a
// whole 132-column line, and every label of a row starts on that line; the longest is one
// 66-line page.
inline constexpr double MinimumWidth = 3.5;
inline constexpr double MaximumWidth = 13.2;
inline constexpr double MinimumLength = 1;
inline constexpr double MaximumLength = 11;
inline constexpr int LineWidth = 132;
}  // namespace vtag

// The print column of label i (1..4) for labels `width` inches wide: (i - 1) * width * 10 + 1,
// a half to the even number.
int LabelColumn(int i, double width);
// Lines a row of labels `length` inches long takes: length * 6, a half to the even number.
int LinesPerLabelRow(double length);

// The program function (main module VTAG0631).
void VTAG0631(library::Workstation& ws);

}  // namespace vendors
