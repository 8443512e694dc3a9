#include "payables-reports/reportsteps.h"

#include "library/core/prelude.h"

namespace payables {

using library::StepAnswer;

library::StepEnd AskDocumentSelection(library::ReportRun& run, const library::PromptStep& step, char& documents,
                                      const std::string& bothText) {
    return library::RunFieldStep(
        run, step, library::StepField(step, 1, std::string(1, documents)), [&](const std::string& text) {
            const std::string typed = library::TrimRight(text);
            if (typed == "P" || typed == "D" || typed == "B") documents = typed[0];
            if (typed == "P") return StepAnswer::Accept("Print payables only.");
            if (typed == "D") return StepAnswer::Accept("Print deposits only.");
            if (typed == "B") return StepAnswer::Accept(bothText);
            return StepAnswer::Refuse();
        });
}

std::optional<StepAnswer> RefuseUnsetYear(int period, bool lastYearSet, bool nextYearSet) {
    if (period < 13 && !lastYearSet) return StepAnswer::RefuseWith("Last fiscal year has not been set up.");
    if (period > 24 && !nextYearSet) return StepAnswer::RefuseWith("Next fiscal year has not been set up.");
    return std::nullopt;
}

library::StepEnd AskEndDate(library::ReportRun& run, const library::PromptStep& step, const std::string& startDate,
                            std::string& endDate) {
    return library::RunDateStep(run, step, endDate, [&](const std::string& date) {
        if (date < startDate) return StepAnswer::RefuseWith("Must be later or same as starting date.");
        endDate = date;
        return StepAnswer::Accept("Stop on " + library::FormatDateDotted(date) + ".");
    });
}

}  // namespace payables
