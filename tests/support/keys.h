#pragma once
// The key texts the scripted keyboard types: control keys, the extended keys as the
// keyboard decoder hands them on, and the function keys by what the suite's key-code table
// makes of them.
#include <string>

#include "platform/keyboard.h"

namespace testsupport::keys {

inline const std::string Enter = "\r", Esc = "\x1b", Tab = "\t", Backspace = "\b", Space = " ";

inline const std::string Up = platform::extendedKey(platform::scan::Up);
inline const std::string Down = platform::extendedKey(platform::scan::Down);
inline const std::string Left = platform::extendedKey(platform::scan::Left);
inline const std::string Right = platform::extendedKey(platform::scan::Right);
inline const std::string PageUp = platform::extendedKey(platform::scan::PageUp);
inline const std::string PageDown = platform::extendedKey(platform::scan::PageDown);
inline const std::string Home = platform::extendedKey(platform::scan::Home);
inline const std::string End = platform::extendedKey(platform::scan::End);
inline const std::string Insert = platform::extendedKey(platform::scan::Insert);
inline const std::string Delete = platform::extendedKey(platform::scan::Delete);
inline const std::string AltN = platform::extendedKey(platform::scan::AltN);

inline const std::string Lookup = platform::extendedKey(platform::scan::F1);
inline const std::string ChangePrinter = platform::extendedKey(platform::scan::F2);
inline const std::string Previous = platform::extendedKey(platform::scan::F5);
inline const std::string Next = platform::extendedKey(platform::scan::F6);
inline const std::string Shell = platform::extendedKey(platform::scan::F9);
inline const std::string F10 = platform::extendedKey(platform::scan::F10);

}  // namespace testsupport::keys
