#include "cheques/vchq.h"
namespace cheques {
void VCHQ0631(library::Workstation&) {}
}
