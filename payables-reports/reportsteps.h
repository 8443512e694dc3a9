#pragma once
// The selection steps that the payables reports share beyond those of the report frame.
#include <optional>
#include <string>

#include "library/reports/reportframe.h"

namespace payables {

// Which documents to report: "P" payables only, "D" deposits only, "B" both (`documents`
// holds the answer and is the field's preset); any other character beeps. `bothText` is the
// confirmation of "B", which the programs word differently.
library::StepEnd AskDocumentSelection(library::ReportRun& run, const library::PromptStep& step, char& documents,
                                      const std::string& bothText);

// A date of the last fiscal year (periods 1-12) or the next (25-36) needs that year set up:
// the refusal when it is not, else nothing.
std::optional<library::StepAnswer> RefuseUnsetYear(int period, bool lastYearSet, bool nextYearSet);

// The end date step: a date not before `startDate` ("Must be later or same as starting
// date." otherwise) becomes `endDate`, and the row shows "Stop on yy.mm.dd.".
library::StepEnd AskEndDate(library::ReportRun& run, const library::PromptStep& step, const std::string& startDate,
                            std::string& endDate);

}  // namespace payables
