/*
 * Translates Windows mix codes into Qt composition modes. ForRop2 maps a SETROP2 binary mode to a
 * raster operation, or to nothing. ForRop3 sorts a bitmap record's ternary code by its index byte
 * into a Kind, which says what to draw, and the mode to draw it with. Both are pure lookups with
 * no shared state, so they can be called in any order.
 */
#include "platform/pictures/metafile/WmfRasterOps.h"

namespace quire {

// Any code not listed yields no mode, and that includes values outside 1 to 16 as well as 1, 11,
// 13 and 16. For example, 13 gives nullopt, so the caller paints with a plain copy.
std::optional<QPainter::CompositionMode> WmfRasterOps::ForRop2(int rop2) {
    switch (rop2) {
        case 2:  // R2_NOTMERGEPEN: not (pen or destination)
            return QPainter::RasterOp_NotSourceAndNotDestination;
        case 3:  // R2_MASKNOTPEN
            return QPainter::RasterOp_NotSourceAndDestination;
        case 4:  // R2_NOTCOPYPEN
            return QPainter::RasterOp_NotSource;
        case 5:  // R2_MASKPENNOT
            return QPainter::RasterOp_SourceAndNotDestination;
        case 6:  // R2_NOT
            return QPainter::RasterOp_NotDestination;
        case 7:  // R2_XORPEN
            return QPainter::RasterOp_SourceXorDestination;
        case 8:  // R2_NOTMASKPEN: not (pen and destination)
            return QPainter::RasterOp_NotSourceOrNotDestination;
        case 9:  // R2_MASKPEN
            return QPainter::RasterOp_SourceAndDestination;
        case 10:  // R2_NOTXORPEN
            return QPainter::RasterOp_NotSourceXorDestination;
        case 12:  // R2_MERGENOTPEN
            return QPainter::RasterOp_NotSourceOrDestination;
        case 14:  // R2_MERGEPENNOT
            return QPainter::RasterOp_SourceOrNotDestination;
        case 15:  // R2_MERGEPEN
            return QPainter::RasterOp_SourceOrDestination;
        default:
            return std::nullopt;
    }
}

// Only bits 16 to 23 choose the case and the low word is ignored: 0x00CC0020 shifted right by 16
// and masked gives 0xCC, a plain copy.
WmfRasterOps::Ternary WmfRasterOps::ForRop3(uint32_t rop, bool hasSource) {
    using M = QPainter::CompositionMode;
    switch ((rop >> 16) & 0xFF) {
        case 0xCC:  // SRCCOPY
            // A copy with no source bitmap has nothing to copy, so it falls back to filling with
            // the brush.
            return {hasSource ? Kind::kCopySource : Kind::kFillBrush,
                    M::CompositionMode_SourceOver};
        case 0xEE:  // SRCPAINT
            // Each kSourceMix case pairs the source bitmap with the destination through a raster
            // mode, which Qt honours only on raster engines.
            return {Kind::kSourceMix, M::RasterOp_SourceOrDestination};
        case 0x88:  // SRCAND
            return {Kind::kSourceMix, M::RasterOp_SourceAndDestination};
        case 0x66:  // SRCINVERT
            return {Kind::kSourceMix, M::RasterOp_SourceXorDestination};
        case 0x44:  // SRCERASE
            return {Kind::kSourceMix, M::RasterOp_SourceAndNotDestination};
        case 0x33:  // NOTSRCCOPY
            return {Kind::kSourceMix, M::RasterOp_NotSource};
        case 0x11:  // NOTSRCERASE
            return {Kind::kSourceMix, M::RasterOp_NotSourceAndNotDestination};
        case 0xBB:  // MERGEPAINT
            return {Kind::kSourceMix, M::RasterOp_NotSourceOrDestination};
        case 0xF0:  // PATCOPY
            return {Kind::kFillBrush, M::CompositionMode_SourceOver};
        case 0x5A:  // PATINVERT
            return {Kind::kBrushMix, M::RasterOp_SourceXorDestination};
        case 0x55:  // DSTINVERT
            // Neither the source nor the brush is involved here; only the destination's pixels are
            // inverted.
            return {Kind::kInvert, M::RasterOp_NotDestination};
        case 0x00:  // BLACKNESS
            return {Kind::kFillBlack, M::CompositionMode_SourceOver};
        case 0xFF:  // WHITENESS
            return {Kind::kFillWhite, M::CompositionMode_SourceOver};
        case 0xAA:  // the destination as it is
            return {Kind::kNothing, M::CompositionMode_SourceOver};
        default:
            // Anything else (MERGECOPY and the rarer codes): the nearest plain operation.
            return {hasSource ? Kind::kCopySource : Kind::kFillBrush,
                    M::CompositionMode_SourceOver};
    }
}

}  // namespace quire
