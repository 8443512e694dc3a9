#pragma once
// Fixture pieces shared by the tests of the discount availability, purchase analysis and
// annual purchase figures reports: numbers as their masks print them, the company line of
// their headings, and a station whose vendors carry purchase history records.
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "vold_fixture.h"

namespace purchase_testing {

using namespace vold_testing;

// A number as a mask of "#" (with "," groups when `commas`) and `decimals` places prints it,
// right-aligned in `width`.
inline std::string masked(double value, int width, int decimals = 2, bool commas = true) {
    char digits[48];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value) + 0.0);
    std::string text(digits);
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (commas && i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    const bool negative = value < 0 && std::string(digits).find_first_not_of("0.") != std::string::npos;
    return library::RightJustify((negative ? "-" : "") + grouped + (point == std::string::npos ? "" : text.substr(point)),
                                 width);
}

inline std::string companyLine(int page = 1) {
    char text[16];
    std::snprintf(text, sizeof text, "Page %3d", page);
    return line({{1, "ACME LTD"}, {125, text}});
}

// An invoice with discount terms.
inline LedgerRecord discounted(LedgerRecord l, float percent, int days) {
    l.discountPercent = percent;
    l.discountDays = static_cast<int16_t>(days);
    return l;
}

// A purchase history record: the previous year's total, then periods 1.. as given.
inline vendors::PurchaseHistoryRecord purchases(const std::string& code, double previousYear,
                                                const std::vector<double>& periods) {
    vendors::PurchaseHistoryRecord r;
    r.vendorCode = r.vendorCode2 = code;
    r.purchases[0] = previousYear;
    for (size_t k = 0; k < periods.size() && k < 12; ++k) r.purchases[k + 1] = periods[k];
    return r;
}

// A data folder of vendors and their purchase records in the years 91, 92 and 93: each
// vendor's record numbers are set from the order of the records added for it.
struct PurchaseStation : AgedStation {
    std::map<std::string, std::vector<vendors::PurchaseHistoryRecord>> years;

    // `byYear`: the vendor's records in the files of 91, 92, 93 (absent: none).
    void buyer(VendorRecord v, const std::map<std::string, vendors::PurchaseHistoryRecord>& byYear) {
        for (const auto& [code, record] : byYear) {
            auto& file = years[code];
            file.push_back(record);
            const auto number = static_cast<int16_t>(file.size() + 1);
            (code == "91" ? v.purchaseRecordLastYear : code == "92" ? v.purchaseRecordThisYear : v.purchaseRecordNextYear) =
                number;
        }
        add(v, {});
    }
    void writeAll() {
        writeFiles();
        for (const auto& [code, records] : years) withPurchaseHistory(code, records);
    }
    // The same with the years `setUp` marked set up (the others on file, not marked).
    void writeAll(std::array<bool, 3> setUp) {
        writeAll();
        library::SystemParameterSet set = library::StandardSystemParameters(92, 12, '4', {});
        for (size_t y = 0; y < 3; ++y)
            if (!setUp[y]) set.years[y].setMark = " ";
        withParameterSet(set);
    }
};

inline std::vector<double> period(int k, double amount) {
    std::vector<double> p(12, 0);
    p[static_cast<size_t>(k - 1)] = amount;
    return p;
}

// Runs `program` with the answers, yes and the screen report chosen at the printer gate;
// it must end at the viewer with every key used. The screen report's lines.
inline Lines screenReportOf(AgedStation& s, library::ProgramFunction program, const std::vector<std::string>& answers) {
    answerSteps(s.keyboard, answers);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    bool ranOut = false;
    const library::ProgramEnd end = s.run(program, &ranOut);
    EXPECT_FALSE(ranOut) << s.row(23) << "|" << s.row(24);
    EXPECT_EQ(end.target, "RVUE");
    EXPECT_EQ(s.keyboard.remaining(), 0u);
    const std::string bytes = s.bytes("SCREEN.REP");
    const Lines lines = printedLines(bytes);
    EXPECT_EQ(bytes, joined(lines));   // every line ended, nothing after the end mark
    return lines;
}

// Counts the opens of the purchase history files (by file name) while it lives.
struct PurchaseFileOpens {
    std::map<std::string, int> count;
    PurchaseFileOpens() {
        platform::resetOsCalls();
        const auto realOpen = platform::osCalls().open;
        platform::osCalls().open = [this, realOpen](const char* path, int flags, mode_t mode) {
            const std::string name = std::filesystem::path(path).filename().string();
            if (name.rfind("APPURC", 0) == 0) ++count[name];
            return realOpen(path, flags, mode);
        };
    }
    ~PurchaseFileOpens() { platform::resetOsCalls(); }
};

}  // namespace purchase_testing
