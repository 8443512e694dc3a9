#pragma once
// The five sort modules. All sort ascending, in place, with the one heap sort of
// heapsort.h; they differ in what they sort and how the key is taken. Arrays are 1-based:
// element 0 is not used, and neither it nor any element above count is touched.
//
// Files of the group (this header is the one include for it): heapsort.h the algorithm,
// sorts.cpp the four in-memory sorts, speheaps.cpp the sort of a file on disk.
#include <string>
#include <vector>

namespace library {

struct Workstation;

// Records 1..count of the open file `fileNumber` by the bytes keyStart..keyStart+keyLength-1
// of each record, as text. Records are moved through the file's own record buffer, so a
// work file of any size sorts without being held in memory.
void SPEHEAPS(Workstation& ws, int keyStart, int keyLength, int count, int fileNumber, int recordLength);

// Elements 1..count by the characters keyStart..keyStart+keyLength-1, byte by byte.
void SPIHEAPS(int keyStart, int keyLength, int count, std::vector<std::string>& elements);

// Elements 1..count by the 8 bytes from keyStart read as an IEEE double (key length 8).
void SPIHEAPN(int keyStart, int keyLength, int count, std::vector<std::string>& elements);

// Elements 1..count by bytes 1-2 as a signed 16-bit integer, then bytes 3-4 likewise.
void SPSTHEAP(int count, std::vector<std::string>& elements);

// Elements 1..count by bytes 1-2 as a signed 16-bit integer.
void SPSTHEA2(int count, std::vector<std::string>& elements);

// The element count an array sort may use: count, but never past the array's last element.
inline int arraySortCount(int count, const std::vector<std::string>& elements) {
    const int last = static_cast<int>(elements.size()) - 1;
    return count < last ? count : last;
}

}  // namespace library
