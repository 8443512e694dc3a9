#pragma once
// The one sorting algorithm of the library: a heap sort over positions 1..count, ascending.
// The five sort modules differ only in what they sort and how they take the key, so they
// supply two callbacks: compare(a, b) orders the keys at positions a and b (a
// std::partial_ordering, or a stronger ordering that converts to it), and exchange(a, b)
// trades the two positions. Nothing outside 1..count is touched.
//
// The sort is not stable, and on purpose keeps the original's treatment of equal keys,
// since stored files and their orders depend on it: ties exchange while the heap is built
// and do not while it is sorted down.
#include <compare>

namespace library {

template <class Compare, class Exchange>
void HeapSort(int count, Compare&& compare, Exchange&& exchange) {
    auto lessEqual = [&](int a, int b) { return std::is_lteq(std::partial_ordering(compare(a, b))); };
    auto less = [&](int a, int b) { return std::is_lt(std::partial_ordering(compare(a, b))); };

    // Build a heap with the largest key at position 1, sifting each new position up.
    for (int i = 1; i <= count; ++i) {
        int j = i;
        while (j > 1) {
            const int p = j / 2;
            if (!lessEqual(p, j)) break;
            exchange(p, j);
            j = p;
        }
    }

    // Move the largest to the end of the heap and sift the new top down in the rest.
    for (int k = count; k >= 2; --k) {
        exchange(1, k);
        const int last = k - 1;
        int j = 1;
        int c = 2 * j;
        while (c <= last) {
            if (c < last && less(c, c + 1)) c = c + 1;
            if (!less(j, c)) break;
            exchange(j, c);
            j = c;
            c = 2 * j;
        }
    }
}

}  // namespace library
