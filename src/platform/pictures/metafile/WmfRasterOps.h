#pragma once

#include <QPainter>
#include <cstdint>
#include <optional>

namespace quire {

// How the Windows mix modes map onto Qt's composition modes. Qt's raster operations work
// only on raster paint engines; callers check the engine and fall back to a plain copy.
class WmfRasterOps {
public:
    // Binary mix of the pen or brush with the destination (SETROP2). Nothing for the modes
    // that are not an operation: copy (13), no-op (11), black (1) and white (16), which the
    // caller handles by colour.
    static std::optional<QPainter::CompositionMode> ForRop2(int rop2);

    // What a ternary raster operation of a bitmap record does, from its index byte (bits 16
    // to 23 of the 32-bit code).
    enum class Kind {
        kCopySource,
        kSourceMix,
        kFillBrush,
        kFillBlack,
        kFillWhite,
        kInvert,
        kBrushMix,
        kNothing
    };
    struct Ternary {
        Kind kind = Kind::kCopySource;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    };
    static Ternary ForRop3(uint32_t rop, bool hasSource);
};

}  // namespace quire
