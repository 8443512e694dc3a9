/*
 * Builds a program's context, with `errors` initialized before `files`, which takes a reference to
 * it.
 */
#include "library/core/workstation.h"

namespace library {

Workstation::Workstation(platform::Keyboard& kb, platform::Clock& clk, platform::PathSettings p, SharedState s)
    : state(std::move(s)), keyboard(kb), clock(clk), paths(std::move(p)), errors(*this), files(errors) {}

}  // namespace library
