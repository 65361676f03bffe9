#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "container/MappedRange.h"

namespace quire {

namespace {

// Where a fault in a guarded read jumps to; null outside ReadGuarded.
sigjmp_buf* volatile guardedJump = nullptr;
struct sigaction previousAction {};

void OnBusError(int) {
    if (guardedJump != nullptr) siglongjmp(*guardedJump, 1);
    // A fault outside a guarded read is none of ours: the action there was before is put back,
    // and the faulting instruction, run again on return, meets it.
    ::sigaction(SIGBUS, &previousAction, nullptr);
}

// Once a process maps a range, its SIGBUS goes to OnBusError; SA_NODEFER, so that the jump out
// of the handler leaves SIGBUS unblocked, as it was.
void CatchBusErrors() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = OnBusError;
        action.sa_flags = SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

}  // namespace

MappedRange::~MappedRange() {
    if (mapping_ != nullptr) ::munmap(mapping_, mappingSize_);
}

bool MappedRange::Map(NativeFile file, int64_t start, int64_t end) {
    if (start < 0 || end <= start || mapping_ != nullptr) return false;
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    const int64_t aligned = start - start % page;
    const size_t length = size_t(end - aligned);
    void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, int(file), off_t(aligned));
    if (mapping == MAP_FAILED) return false;
    CatchBusErrors();
    mapping_ = mapping;
    mappingSize_ = length;
    data_ = static_cast<const char*>(mapping) + (start - aligned);
    size_ = size_t(end - start);
    return true;
}

void MappedRange::WillRead(size_t from, size_t length) const {
#ifdef MADV_POPULATE_READ
    // A kernel without it (before Linux 5.14) refuses, and the pages come in by faults.
    // Offsets from the mapping's own start, which is page-aligned, so that the advice starts
    // on a page boundary without turning an address into an integer and back.
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t offset = size_t(data_ - static_cast<const char*>(mapping_));
    const size_t first = (offset + from) - (offset + from) % page;
    const size_t last = offset + std::min(size_, from + length);
    if (last > first)
        ::madvise(static_cast<char*>(mapping_) + first, last - first, MADV_POPULATE_READ);
#else
    (void)from;
    (void)length;
#endif
}

void MappedRange::DoneWith(size_t end) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t through = size_t(data_ - static_cast<const char*>(mapping_)) + end;
    const size_t release = through - through % page;  // whole pages only
    if (release <= released_) return;
    ::madvise(static_cast<char*>(mapping_) + released_, release - released_, MADV_DONTNEED);
    released_ = release;
}

bool MappedRange::ReadGuarded(void (*read)(void* context), void* context) const {
    sigjmp_buf jump;
    volatile bool whole = false;
    if (sigsetjmp(jump, 0) == 0) {
        guardedJump = &jump;
        read(context);
        whole = true;
    }
    guardedJump = nullptr;
    return whole;
}

}  // namespace quire
