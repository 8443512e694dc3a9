/*
 * Sorts strings in place by the 16-bit integer packed in their first two bytes, using the shared
 * heap sort.
 */
#include <string_view>
#include <utility>

#include "library/bytes.h"
#include "library/heapsort.h"
#include "library/sorts.h"

namespace library {

void SPSTHEA2(int count, std::vector<std::string>& elements) {
    // The key is unpacked again at each comparison, because swaps move the elements under the
    // indexes.
    auto key = [&](int i) {
        const std::string& element = elements[i];
        return UnpackInt16(element.empty() ? std::string_view{} : std::string_view(element).substr(0, 2));
    };
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) { return key(a) <=> key(b); },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

}  // namespace library
