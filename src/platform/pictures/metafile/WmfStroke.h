#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <optional>

namespace quire {

// Strokes a metafile's outlines. Qt's antialiasing rasteriser works along a wide stroke's
// whole outline, seen or not: a polygon of 69 points spread over the 16-bit coordinate range,
// stroked 25 units wide, took 1.5 s to draw into the window's background, and a metafile
// repeats such a record as often as it likes. A stroke that reaches far past the painter's
// device (or its clip) is therefore turned into its outline and cut to the seen area, widened
// by a margin, before it is filled; inside that area the pixels are the ones Qt's own stroke
// gives. Other strokes, and hairlines (which Qt clips line by line), are drawn as they are.
class WmfStroke {
public:
    static void Draw(QPainter& painter, const QPainterPath& path, const QPen& pen);

    // The outline Draw fills in place of stroking, in the painter's coordinates; nothing when
    // the stroke is drawn as it is.
    static std::optional<QPainterPath> CutOutline(const QPainter& painter, const QPainterPath& path,
                                                  const QPen& pen);

    // Device pixels kept around the seen area, beyond any pixel a cut edge could touch.
    static constexpr double kMargin = 16;
};

}  // namespace quire
