// SPSELWIN: a long list paged through SPOPTWIN, with one extra entry on every page.
#include <algorithm>
#include <string>
#include <vector>

#include "library/core/prelude.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

namespace {

// Nine entries and the extra one make ten, the most a numbered SPOPTWIN list can hold.
constexpr int DefaultPageSize = 9;
constexpr int ExtraChosen = 999;
constexpr const char* Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Tested on the whole list rather than on one page, so the answer stays the same while paging.
bool isCheckList(const std::vector<std::string>& entries, int count) {
    for (int i = 1; i <= count && i < static_cast<int>(entries.size()); ++i) {
        const std::string& e = entries[static_cast<size_t>(i)];
        if (e.size() >= 3 && e[e.size() - 3] == '[' && e.back() == ']') return true;
    }
    return false;
}

}  // namespace

void SPSELWIN(Workstation& ws, int& row, int& column, const std::string& title, int count,
              std::vector<std::string>& entries, const std::string& extraEntry, std::string& style, int& choice) {
    if (count < 1) count = 1;
    if (entries.size() < static_cast<size_t>(count) + 1) entries.resize(static_cast<size_t>(count) + 1);

    const std::string callerStyle = style;
    // True for a run of consecutive letters in either case, such as "a" or "ABC"; "+/-" and an
    // empty style page by nine.
    const bool wholeList = !callerStyle.empty() && std::string(Letters).find(UpperCase(callerStyle)) != std::string::npos;
    const int pageSize = wholeList ? count : std::min(DefaultPageSize, count);
    // Rounds up: 20 entries at 9 a page give 28 / 9 = 3 pages, the last holding entries 19 and 20
    // with the extra entry as number 3.
    const int pages = std::max(1, (count + pageSize - 1) / pageSize);
    const bool checkList = isCheckList(entries, count);

    int page = 1;
    std::string endKey;
    int result = 0;
    for (bool done = false; !done;) {
        const int first = (page - 1) * pageSize + 1;
        const int last = std::min(page * pageSize, count);
        std::vector<std::string> pageList(1);
        for (int i = first; i <= last; ++i) pageList.push_back(entries[static_cast<size_t>(i)]);
        pageList.push_back(extraEntry);
        int pageCount = last - first + 2;
        const int extraNumber = pageCount;

        // Built afresh on each pass because SPOPTWIN overwrites it with the ending key. The extra
        // entry's number makes the list numbered and draws the divider above that entry.
        std::string pageStyle = callerStyle.empty() ? std::to_string(extraNumber) : callerStyle;
        int pageChoice = 0;
        SPOPTWIN(ws, row, column, title, pageCount, pageList, pageStyle, pageChoice);
        endKey = pageStyle;

        // Marks flipped on a page are kept when the operator pages on, not only when the
        // extra entry is chosen, so that no flip is lost.
        if (checkList)
            for (int i = first; i <= last; ++i) entries[static_cast<size_t>(i)] = pageList[static_cast<size_t>(i - first + 1)];

        // Page keys are tested before the choice because a "+/-" list returns its highlighted
        // entry along with them. At either end the same page is shown again.
        if (draw::isKey(ws, endKey, keyPageUp)) {
            page = std::max(1, page - 1);
        } else if (draw::isKey(ws, endKey, keyPageDown)) {
            page = std::min(pages, page + 1);
        } else if (draw::isKey(ws, endKey, keyHome)) {
            page = 1;
        } else if (draw::isKey(ws, endKey, keyEnd)) {
            page = pages;
        } else if (!checkList && draw::isExitKey(ws, endKey)) {
            result = 0;
            done = true;
        } else if (pageChoice == extraNumber) {
            result = ExtraChosen;
            done = true;
        } else if (pageChoice > 0) {
            // Entry 3 on page 2 is 10 + 3 - 1 = 12 in the whole list.
            result = first + pageChoice - 1;
            done = true;
        }
    }
    style = endKey;
    choice = result;
    draw::normalColours(ws);
}

}  // namespace library
