#pragma once

#include <cstdint>

namespace quire {

class ByteReader;
class WmfDeviceContext;

// The metafile records that only change drawing settings: mapping mode, window and
// viewport, colours, background and fill modes, mix mode, stretch mode, text alignment and
// spacing, the current position; and the records with nothing to do on this device
// (escapes, palette realisation, flood fills). A record too short for its parameters
// changes nothing.
class WmfStateRecords {
public:
    // Returns false when the function is not one of these records.
    static bool Apply(uint16_t function, ByteReader& reader, WmfDeviceContext& dc);
};

}  // namespace quire
