/*
 * Sorts strings in place by two packed 16-bit integers, bytes 0 to 1 first and bytes 2 to 3
 * second, using the shared heap sort.
 */
#include <compare>
#include <string_view>
#include <utility>

#include "library/bytes.h"
#include "library/heapsort.h"
#include "library/sorts.h"

namespace library {

namespace {

// The length test comes first because substr throws when the start lies past the end.
int16_t integerAt(const std::string& element, size_t start) {
    return UnpackInt16(start < element.size() ? std::string_view(element).substr(start, 2) : std::string_view{});
}

}  // namespace

void SPSTHEAP(int count, std::vector<std::string>& elements) {
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) {
            // The second integer counts only on a tie: (3, 9) sorts before (4, 1), and (3, 2)
            // before (3, 9).
            if (auto first = integerAt(elements[a], 0) <=> integerAt(elements[b], 0); first != 0) return first;
            return integerAt(elements[a], 2) <=> integerAt(elements[b], 2);
        },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

}  // namespace library
