/*
 * Works out the first and last day of the fiscal period around a date. A FiscalYearSet is filled
 * first, from the start-up parameters or by unpacking the shared records, and its flags tell the
 * searches which years to read. Both searches begin with the newest year end as their fallback and
 * compare dates as texts; the start search then passes what it found through NextDay.
 */
#include "library/editors/periods.h"

#include <cstdio>

#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"
#include "library/core/sharedstate.h"

namespace library {

namespace {

constexpr int Last = 1, Current = 2, Next = 3;

// The remainder keeps the text at two digits, so year 100 becomes "00".
std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

}  // namespace

std::string FiscalYearSet::newestYearEnd() const {
    for (int y = Next; y >= Last; --y)
        if (set[static_cast<size_t>(y)]) return years[static_cast<size_t>(y)].periodEnd[12];
    return "";
}

FiscalYearSet FiscalYearSet::of(const SystemParameters& parameters) {
    FiscalYearSet out;
    for (int y = Last; y <= Next; ++y) {
        out.set[static_cast<size_t>(y)] = parameters.yearSet[static_cast<size_t>(y)];
        out.years[static_cast<size_t>(y)] = parameters.years[static_cast<size_t>(y)];
    }
    return out;
}

FiscalYearSet FiscalYearSet::of(const SharedState& state) {
    FiscalYearSet out;
    for (int y = Last; y <= Next; ++y) {
        // The shared records count from 0 and the set from 1, hence the shift.
        const FiscalYearRecord year = FiscalYearRecord::unpack(state.fiscalYears[static_cast<size_t>(y - 1)]);
        out.set[static_cast<size_t>(y)] = year.isSet();
        out.years[static_cast<size_t>(y)] = year;
    }
    return out;
}

std::string PeriodEndDate(const FiscalYearSet& years, const std::string& date) {
    // Walked from the newest end down, so that the last one taken is the earliest.
    std::string end = years.newestYearEnd();
    for (int y = Next; y >= Last; --y) {
        if (!years.set[static_cast<size_t>(y)]) continue;
        for (int k = 12; k >= 1; --k) {
            const std::string& periodEnd = years.years[static_cast<size_t>(y)].periodEnd[static_cast<size_t>(k)];
            // An end equal to the date counts, so the last day of a period still belongs to it.
            // Taking the earliest this way relies on the ends rising from slot to slot.
            if (!(periodEnd < date)) end = periodEnd;
        }
    }
    return end;
}

std::string PeriodStartDate(const FiscalYearSet& years, const std::string& date) {
    // Walked from the oldest end up, so that the last one taken is the latest.
    std::string previousEnd = years.newestYearEnd();
    for (int y = Last; y <= Next; ++y) {
        if (!years.set[static_cast<size_t>(y)]) continue;
        for (int k = 1; k <= 12; ++k) {
            const std::string& periodEnd = years.years[static_cast<size_t>(y)].periodEnd[static_cast<size_t>(k)];
            // Strictly before: with ends "260131" and "260228", the date "260228" keeps "260131",
            // and the period starts on "260201".
            if (periodEnd < date) previousEnd = periodEnd;
        }
    }
    // With no year set up, previousEnd is "" and NextDay turns it into "000101".
    return NextDay(previousEnd);
}

std::string NextDay(const std::string& date) {
    int yy = DatePart(date, 1), mm = DatePart(date, 3), dd = DatePart(date, 5) + 1;
    if (dd > DaysInMonth(yy, mm)) {
        dd = 1;
        ++mm;
    }
    // Must follow the day step, which can push the month to 13: "261231" becomes day 1 of month
    // 13, then "270101".
    if (mm > 12) {
        mm = 1;
        ++yy;
    }
    return twoDigits(yy) + twoDigits(mm) + twoDigits(dd);
}

}  // namespace library
