#include "container/MappedRange.h"

namespace quire {

// The Windows readers search the chapter they hold in memory; the file is read, not mapped.
MappedRange::~MappedRange() = default;

bool MappedRange::Map(NativeFile, int64_t, int64_t) { return false; }

void MappedRange::WillRead(size_t, size_t) const {}

void MappedRange::DoneWith(size_t) {}

bool MappedRange::ReadGuarded(void (*read)(void* context), void* context) const {
    read(context);
    return true;
}

}  // namespace quire
