#pragma once
// How a program ends. A hand-over, a restart of the start program and a fatal error all
// end the running program at once; they travel up as a ProgramEnd to the program's frame,
// which in a real executable execs the next program and in a test returns the outcome.
#include <string>

namespace library {

struct ProgramEnd {
    enum class Kind {
        HandOver,   // start `target` with the shared state (and a pair's tail)
        Restart,    // start KORVELAN without the shared state
        Fatal,      // stopped by the error handler; nothing closed, state lost
        Exit,       // the operator leaves the suite (log-off): no next program; the process
                    // ends with errorCode as its exit status
    };
    Kind kind = Kind::HandOver;
    std::string target;    // program name handed over to ("MENU" + suffix, "VMSC" + suffix, "KORVELAN")
    int errorCode = 0;     // Fatal: the failure code
    std::string message;   // Fatal: the report shown to the operator
};

}  // namespace library
