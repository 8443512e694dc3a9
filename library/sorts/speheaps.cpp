#include <string>

#include "library/sorts/heapsort.h"
#include "library/sorts/sorts.h"
#include "library/core/workstation.h"

namespace library {

// Sorts the records on disk through the file's own record buffer: a comparison reads the
// two records and keeps only their keys; an exchange keeps one whole record at a time.
void SPEHEAPS(Workstation& ws, int keyStart, int keyLength, int count, int fileNumber, int recordLength) {
    FileTable& files = ws.files;
    RecordBuffer& buffer = files.buffer(fileNumber);
    int64_t inBuffer = 0;   // record number whose contents the buffer holds; 0 = none

    auto read = [&](int record) {
        files.get(fileNumber, record);
        inBuffer = record;
    };
    auto key = [&](int record) {
        read(record);
        return buffer.bytesAt(keyStart, keyLength);
    };

    HeapSort(
        count,
        [&](int a, int b) {
            const std::string first = key(a);
            const std::string second = key(b);
            return first <=> second;
        },
        [&](int a, int b) {
            // The record last read is saved, the other is moved into its place, and the
            // saved contents are written at the other's number.
            const int held = inBuffer == b ? b : a;
            const int other = held == a ? b : a;
            if (inBuffer != held) read(held);
            const std::string saved = buffer.bytesAt(1, recordLength);
            read(other);
            files.put(fileNumber, held);
            buffer.setBytesAt(1, saved);
            files.put(fileNumber, other);
        });
}

}  // namespace library
