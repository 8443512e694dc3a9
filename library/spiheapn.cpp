/*
 * Sorts strings in place by a double packed in eight bytes at a given position of each, leaving
 * the ordering work to the shared heap sort through a compare and a swap callback.
 */
#include <string_view>
#include <utility>

#include "library/bytes.h"
#include "library/heapsort.h"
#include "library/sorts.h"

namespace library {

namespace {

// keyStart counts from 1, so 9 reads from offset 8, and zero or less reads from the beginning. An
// element that ends before the key gives an empty view, one that ends inside it a shorter view.
double numericKey(const std::string& element, int keyStart) {
    const size_t start = keyStart > 0 ? static_cast<size_t>(keyStart - 1) : 0;
    const std::string_view bytes = start < element.size() ? std::string_view(element).substr(start, 8) : std::string_view{};
    return UnpackDouble(bytes);
}

}  // namespace

void SPIHEAPN(int keyStart, [[maybe_unused]] int keyLength, int count, std::vector<std::string>& elements) {
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) { return numericKey(elements[a], keyStart) <=> numericKey(elements[b], keyStart); },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

}  // namespace library
