#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/pictures/metafile/WmfGdiObjects.h"

namespace quire {

// The metafile's object table: every create record takes the lowest free slot, and records
// name objects by slot. Objects the player cannot use (an unsupported bitmap, say) still
// take their slot, as std::monostate, so later slot numbers stay right. The table starts
// with the header's object count and grows past it when full, up to 65536 slots (what a
// 16-bit index can name); a create beyond that is dropped.
class WmfObjectTable {
public:
    static constexpr size_t kMaxSlots = 65536;

    explicit WmfObjectTable(size_t initialSlots);

    // Returns the slot taken, or nothing when the table is full.
    std::optional<uint16_t> add(WmfGdiObject object);
    // Null for a free slot or an index past the table.
    const WmfGdiObject* find(uint16_t index) const;
    WmfGdiObject* find(uint16_t index);
    void remove(uint16_t index);

private:
    std::vector<std::optional<WmfGdiObject>> slots_;
    std::set<size_t> free_;  // free slots below slots_.size()
};

}  // namespace quire
