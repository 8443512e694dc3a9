#pragma once
// The data files as the programs see them: numbered files, the suite's parameters, and the one
// place where a platform failure is dealt with.
//
//   datafiles.h/.cpp     a program's numbered files, the openers and the conventions every data
//                        file shares (header record, counts, record buffers); the journaled
//                        write section (WriteSection) and the damaged-file checks
//   sysparam.h/.cpp      the SYSPARAM file: company, fiscal years, posting control, divisions
//   errorhandler.h/.cpp  the common error handler: retries, lock waits, questions, fatal ends,
//                        damaged files
//
// This header is the one include for the group.
#include "library/files/datafiles.h"
#include "library/files/errorhandler.h"
#include "library/files/sysparam.h"
