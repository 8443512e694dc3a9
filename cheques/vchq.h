#pragma once
#include "library/core/workstation.h"
namespace cheques {
void VCHQ0631(library::Workstation& ws);
}
