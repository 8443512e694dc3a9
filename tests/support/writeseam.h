#pragma once
// The file layer's write call through its seam: counts the writes that follow, or fails the
// failAt-th of them with an input/output error, so that a test can stop a posting at any
// of its writes.
#include <errno.h>
#include <unistd.h>

#include "platform/files.h"

namespace testsupport {

struct WriteSeam {
    int writes = 0;
    int failAt = 0;   // 0: none fails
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
