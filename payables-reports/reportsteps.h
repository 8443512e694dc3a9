#pragma once
// The selection steps that the payables reports share beyond those of the report frame.
#include <string>

#include "library/reports/reportframe.h"

namespace payables {

// Which documents to report: "P" payables only, "D" deposits only, "B" both (`documents`
// holds the answer and is the field's preset); any other character beeps. `bothText` is the
// confirmation of "B", which the programs word differently.
library::StepEnd AskDocumentSelection(library::ReportRun& run, const library::PromptStep& step, char& documents,
                                      const std::string& bothText);

}  // namespace payables
