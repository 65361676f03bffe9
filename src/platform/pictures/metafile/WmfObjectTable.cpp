/*
 * Keeps the metafile's object slots. Each new object gets the lowest index from an ordered set of
 * free slots, and the vector grows only when that set is empty. Removing an object empties its
 * slot and returns the index to the set, so the next create reuses it.
 */
#include "platform/pictures/metafile/WmfObjectTable.h"

#include <algorithm>

namespace quire {

// The starting size is capped at kMaxSlots, and every starting slot begins free.
WmfObjectTable::WmfObjectTable(size_t initialSlots) : slots_(std::min(initialSlots, kMaxSlots)) {
    for (size_t i = 0; i < slots_.size(); ++i) free_.insert(free_.end(), i);
}

std::optional<uint16_t> WmfObjectTable::add(WmfGdiObject object) {
    size_t slot;
    if (!free_.empty()) {
        // A std::set iterates in ascending order, so begin() is the lowest free slot. For example,
        // with {2, 5} free, the object goes to slot 2.
        slot = *free_.begin();
        free_.erase(free_.begin());
    } else if (slots_.size() < kMaxSlots) {
        slot = slots_.size();
        slots_.emplace_back();
    } else {
        return std::nullopt;
    }
    slots_[slot] = std::move(object);
    // slot is below kMaxSlots (65536) here, so it always fits in 16 bits.
    return static_cast<uint16_t>(slot);
}

const WmfGdiObject* WmfObjectTable::find(uint16_t index) const {
    if (index >= slots_.size() || !slots_[index]) return nullptr;
    return &*slots_[index];
}

WmfGdiObject* WmfObjectTable::find(uint16_t index) {
    if (index >= slots_.size() || !slots_[index]) return nullptr;
    return &*slots_[index];
}

void WmfObjectTable::remove(uint16_t index) {
    // An out-of-range or already empty index is ignored, so deleting twice changes nothing.
    if (index >= slots_.size() || !slots_[index]) return;
    slots_[index].reset();
    free_.insert(index);
}

}  // namespace quire
