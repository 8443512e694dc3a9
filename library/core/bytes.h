#pragma once
// Numbers inside record texts. Every record layout stores its numbers the way the DOS
// run time did: 16- and 32-bit integers and IEEE singles and doubles, little-endian, as
// bytes of the record text. These helpers are the only place that turns one into the other.
// BytesAt cuts a field out of a record text the same way.
//
// Unpacking reads the first bytes of the text it is given; a text that is too short is
// taken as padded with blanks, as a record read past the end of its file would be.
#include <cstdint>
#include <string>
#include <string_view>

namespace library {

std::string PackInt16(int16_t value);     // 2 bytes
std::string PackInt32(int32_t value);     // 4 bytes
std::string PackSingle(float value);      // 4 bytes
std::string PackDouble(double value);     // 8 bytes

int16_t UnpackInt16(std::string_view bytes);
int32_t UnpackInt32(std::string_view bytes);
float UnpackSingle(std::string_view bytes);
double UnpackDouble(std::string_view bytes);

// `length` bytes of a record text from 1-based `position`, blanks for those past its end.
std::string BytesAt(std::string_view record, int position, int length);

}  // namespace library
