// The cheque register: its steps driven by the scripted keyboard, and its pages compared
// byte for byte on small folders of "CD" and "PR" entries.
#include <gtest/gtest.h>

#include "vreg_fixture.h"

namespace vreg_testing {
namespace {

TEST(ChequeRegisterExplore, Prints) {
    RegisterStation s;
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")});
    s.postCheque("ABC", "101", {{"1001", 120.00}, {"1002", 80.50}});
    s.registerKeys({"", "", "", "", "", "", "", "", "", "", "", ""});
    const library::ProgramEnd end = s.runRegister();
    for (const auto& l : s.printed()) std::cout << "[" << l << "]\n";
    std::cout << end.target << "\n";
    for (int r = 1; r <= 24; ++r) std::cout << s.row(r) << "\n";
}

}  // namespace
}  // namespace vreg_testing
