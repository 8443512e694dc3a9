#include <string_view>
#include <utility>

#include "library/heapsort.h"
#include "library/sorts.h"

namespace library {

namespace {

std::string_view keyOf(const std::string& element, int keyStart, int keyLength) {
    // The characters from keyStart for keyLength, as MID$ takes them: fewer at the end.
    const size_t start = keyStart > 0 ? static_cast<size_t>(keyStart - 1) : 0;
    if (start >= element.size() || keyLength <= 0) return {};
    return std::string_view(element).substr(start, static_cast<size_t>(keyLength));
}

}  // namespace

void SPIHEAPS(int keyStart, int keyLength, int count, std::vector<std::string>& elements) {
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) {
            // string_view compares bytes as unsigned characters.
            return keyOf(elements[a], keyStart, keyLength) <=> keyOf(elements[b], keyStart, keyLength);
        },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

}  // namespace library
