/*
 * Converts numbers to and from little-endian bytes through two templates that work on unsigned bit
 * patterns, and cuts fixed-width fields out of records. Signed and floating-point values are first
 * recast as unsigned integers of the same size, so the byte order is decided by shifts and not by
 * the host machine.
 */
#include "library/core/bytes.h"

#include <bit>

namespace library {

namespace {

template <class Unsigned>
std::string packLittleEndian(Unsigned bits) {
    std::string out(sizeof(Unsigned), '\0');
    for (size_t i = 0; i < sizeof(Unsigned); ++i) {
        // The lowest byte goes first: 300 is 0x012C and becomes the bytes 2C 01.
        out[i] = static_cast<char>(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return out;
}

template <class Unsigned>
Unsigned unpackLittleEndian(std::string_view bytes) {
    Unsigned bits = 0;
    for (size_t i = 0; i < sizeof(Unsigned); ++i) {
        // Missing bytes count as blanks (0x20), not zeros, so an empty text unpacks as the 16-bit
        // value 0x2020, or 8224.
        const uint8_t byte = i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : uint8_t{' '};
        bits |= static_cast<Unsigned>(byte) << (8 * i);
    }
    return bits;
}

}  // namespace

std::string BytesAt(std::string_view record, int position, int length) {
    std::string out(static_cast<size_t>(length), ' ');
    const size_t start = static_cast<size_t>(position - 1);
    // Stops at whichever ends first, the field or the record; the rest keeps the blanks it was
    // filled with.
    for (size_t i = 0; i < out.size() && start + i < record.size(); ++i) out[i] = record[start + i];
    return out;
}

std::string PackInt16(int16_t value) { return packLittleEndian(static_cast<uint16_t>(value)); }
std::string PackInt32(int32_t value) { return packLittleEndian(static_cast<uint32_t>(value)); }
std::string PackSingle(float value) { return packLittleEndian(std::bit_cast<uint32_t>(value)); }
std::string PackDouble(double value) { return packLittleEndian(std::bit_cast<uint64_t>(value)); }

int16_t UnpackInt16(std::string_view bytes) { return static_cast<int16_t>(unpackLittleEndian<uint16_t>(bytes)); }
int32_t UnpackInt32(std::string_view bytes) { return static_cast<int32_t>(unpackLittleEndian<uint32_t>(bytes)); }
float UnpackSingle(std::string_view bytes) { return std::bit_cast<float>(unpackLittleEndian<uint32_t>(bytes)); }
double UnpackDouble(std::string_view bytes) { return std::bit_cast<double>(unpackLittleEndian<uint64_t>(bytes)); }

}  // namespace library
