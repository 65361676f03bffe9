#include "container/SignalCleanup.h"

#include <atomic>

namespace quire {

namespace {

constexpr int kFree = 0;
constexpr int kFilling = 1;
constexpr int kReady = 2;

// The handler reads a slot only once its state says kReady, and the state is stored after the
// function and object: lock-free atomics are safe to read from a handler.
struct Slot {
    std::atomic<int> state{kFree};
    SignalCleanup::Function clean = nullptr;
    const void* object = nullptr;
};

Slot slots[SignalCleanup::kSlots];

}  // namespace

int SignalCleanup::Add(Function clean, const void* object) {
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling)) {
            slots[i].clean = clean;
            slots[i].object = object;
            slots[i].state.store(kReady);
            return i;
        }
    }
    return -1;
}

void SignalCleanup::Drop(int handle) {
    if (handle >= 0 && handle < kSlots) slots[handle].state.store(kFree);
}

void SignalCleanup::RunAll() {
    for (Slot& slot : slots) {
        if (slot.state.load() == kReady) slot.clean(slot.object);
    }
}

}  // namespace quire
