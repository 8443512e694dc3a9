// The in-memory sorts: arrays of texts, each taking its key its own way and all going
// through the one heap sort.
#include <compare>
#include <string_view>
#include <utility>

#include "library/core/bytes.h"
#include "library/sorts/heapsort.h"
#include "library/sorts/sorts.h"

namespace library {

namespace {

// The returned view points into the element, so it is good only until that element is exchanged;
// the sort uses it within one comparison. A keyStart below 1 counts as 1.
std::string_view keyOf(const std::string& element, int keyStart, int keyLength) {
    // The characters from keyStart for keyLength, as MID$ takes them: fewer at the end.
    const size_t start = keyStart > 0 ? static_cast<size_t>(keyStart - 1) : 0;
    // An element too short to reach the key gets an empty key and so sorts ahead of those that
    // have one.
    if (start >= element.size() || keyLength <= 0) return {};
    return std::string_view(element).substr(start, static_cast<size_t>(keyLength));
}

// A NaN key compares as unordered, which the heap sort takes as neither less nor equal, so it
// causes no exchange.
double numericKey(const std::string& element, int keyStart) {
    const size_t start = keyStart > 0 ? static_cast<size_t>(keyStart - 1) : 0;
    const std::string_view bytes = start < element.size() ? std::string_view(element).substr(start, 8) : std::string_view{};
    return UnpackDouble(bytes);
}

// Here start counts from 0, unlike the 1-based keyStart above.
int16_t integerAt(const std::string& element, size_t start) {
    return UnpackInt16(start < element.size() ? std::string_view(element).substr(start, 2) : std::string_view{});
}

}  // namespace

void SPIHEAPS(int keyStart, int keyLength, int count, std::vector<std::string>& elements) {
    // With an empty vector the count becomes -1 and neither loop of the sort runs.
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) {
            // string_view compares bytes as unsigned characters.
            return keyOf(elements[a], keyStart, keyLength) <=> keyOf(elements[b], keyStart, keyLength);
        },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

// keyLength is ignored: the key is at most 8 bytes whatever the caller passes.
void SPIHEAPN(int keyStart, [[maybe_unused]] int keyLength, int count, std::vector<std::string>& elements) {
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) { return numericKey(elements[a], keyStart) <=> numericKey(elements[b], keyStart); },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

void SPSTHEAP(int count, std::vector<std::string>& elements) {
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) {
            // The second integer decides only on a tie: (3, 9) goes before (4, 1), but after (3,
            // 2).
            if (auto first = integerAt(elements[a], 0) <=> integerAt(elements[b], 0); first != 0) return first;
            return integerAt(elements[a], 2) <=> integerAt(elements[b], 2);
        },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

// Bytes 3-4 don't settle ties here: four elements A B C D with equal integers end as C B A D.
void SPSTHEA2(int count, std::vector<std::string>& elements) {
    HeapSort(
        arraySortCount(count, elements),
        [&](int a, int b) { return integerAt(elements[a], 0) <=> integerAt(elements[b], 0); },
        [&](int a, int b) { std::swap(elements[a], elements[b]); });
}

}  // namespace library
