#pragma once
// The record-file layer's write call counted, or failed at the Nth write with EIO: how a
// test makes a job stop half-way. platform::resetOsCalls() puts the real call back.
#include <errno.h>
#include <unistd.h>

#include "platform/files.h"

namespace testsupport {

struct WriteSeam {
    int writes = 0;
    int failAt = 0;   // 0: count only
    void install() {
        platform::osCalls().pwrite = [this](int fd, const void* data, size_t n, off_t at) -> ssize_t {
            if (++writes == failAt) {
                errno = EIO;
                return -1;
            }
            return ::pwrite(fd, data, n, at);
        };
    }
};

}  // namespace testsupport
