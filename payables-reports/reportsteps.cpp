/*
 * Runs the prompt for which documents to report and stores a valid answer in the caller's
 * variable.
 */
#include "payables-reports/reportsteps.h"

#include "library/core/prelude.h"

namespace payables {

using library::StepAnswer;

library::StepEnd AskDocumentSelection(library::ReportRun& run, const library::PromptStep& step, char& documents,
                                      const std::string& bothText) {
    return library::RunFieldStep(
        run, step, library::StepField(step, 1, std::string(1, documents)), [&](const std::string& text) {
            const std::string typed = library::TrimRight(text);
            // Only an exact capital P, D or B changes the variable, so a refused answer leaves the
            // earlier choice in place.
            if (typed == "P" || typed == "D" || typed == "B") documents = typed[0];
            if (typed == "P") return StepAnswer::Accept("Print payables only.");
            if (typed == "D") return StepAnswer::Accept("Print deposits only.");
            if (typed == "B") return StepAnswer::Accept(bothText);
            return StepAnswer::Refuse();
        });
}

}  // namespace payables
