// Wide metafile strokes that run far past the picture are cut to what can be seen before Qt
// rasterises them, and look as Qt's own stroke does; other strokes are left to Qt.
#include "platform/pictures/metafile/WmfStroke.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace quire {
namespace {

// The tests set WmfStroke's cutting against QPainter's own stroking on a 200 x 100 image.
// FarReachingStrokes builds cases that overrun the picture or its clip, Drawn paints a case either
// way, and LargestDifference measures how far the two renderings differ. The first test checks
// that each cut outline stays near the visible area and then compares pixels; the second checks
// which paths and pens CutOutline returns nothing for.
constexpr QSize kImage(200, 100);

// The largest difference of any channel of any pixel.
int LargestDifference(const QImage& a, const QImage& b) {
    // Both images must have a's size, since b is read at a's coordinates.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

struct Stroke {
    const char* what;
    QPainterPath path;
    QPen pen;
    QRect clip;  // empty: none
};

// Both ways share antialiasing and clip, so the stroke method is the only difference between the
// two images.
QImage Drawn(const Stroke& stroke, bool ours) {
    QImage image(kImage, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!stroke.clip.isEmpty()) painter.setClipRect(stroke.clip);
    if (ours)
        WmfStroke::Draw(painter, stroke.path, stroke.pen);
    else
        painter.strokePath(stroke.path, stroke.pen);
    return image;
}

std::vector<Stroke> FarReachingStrokes() {
    QPainterPath zigzag(QPointF(-3000, 50));
    // Points are 500 apart, and y alternates between -40 and 140, above and below the 100-pixel
    // height. C++ division truncates toward zero, so x = -2500 gives -5 % 2 = -1, which is not 0,
    // and y is 140; x = -2000 gives 0, and y is -40.
    for (int x = -2500; x <= 3000; x += 500) zigzag.lineTo(x, (x / 500) % 2 == 0 ? -40 : 140);
    QPainterPath triangle;
    triangle.addPolygon(QPolygonF({{-2000, -2000}, {2200, 50}, {-2000, 2100}}));
    triangle.closeSubpath();
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(100, 50), 3000, 2000);
    QPainterPath across(QPointF(-4000, 30));
    across.lineTo(4000, 70);
    QPainterPath diagonal(QPointF(0, 90));
    diagonal.lineTo(200, 0);
    return {
        {"a zigzag with mitred joins",
         zigzag,
         QPen(Qt::blue, 12, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin),
         {}},
        {"a closed triangle with bevelled joins",
         triangle,
         QPen(Qt::red, 9, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
         {}},
        {"an ellipse far larger than the picture",
         ellipse,
         QPen(Qt::darkGreen, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
         {}},
        {"a dashed line", across, QPen(Qt::black, 5, Qt::DashLine, Qt::FlatCap), {}},
        {"a line inside the picture but far outside its clip", diagonal, QPen(Qt::magenta, 6),
         QRect(20, 20, 40, 30)},
    };
}

TEST(WmfStroke, StrokesFarPastThePictureAreCutAndLookAsQtDrawsThem) {
    for (const Stroke& stroke : FarReachingStrokes()) {
        // The image is left unfilled because only the outline's bounds are checked here, never its
        // pixels.
        QImage image(kImage, QImage::Format_RGB32);
        QPainter painter(&image);
        // The clip goes on the painter before CutOutline, which bounds the outline by it.
        if (!stroke.clip.isEmpty()) painter.setClipRect(stroke.clip);
        const auto outline = WmfStroke::CutOutline(painter, stroke.path, stroke.pen);
        painter.end();
        ASSERT_TRUE(outline.has_value()) << stroke.what;
        const QRectF seen =
            stroke.clip.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(kImage)) : QRectF(stroke.clip);
        // With the clip (20, 20, 40, 30), the allowed box runs from 20 - reach to 60 + reach
        // across and from 20 - reach to 50 + reach down.
        const double reach = WmfStroke::kMargin + 0.5;
        EXPECT_TRUE(seen.adjusted(-reach, -reach, reach, reach).contains(outline->boundingRect()))
            << stroke.what;
        // The outline and Qt's own stroke round their edges' coverage a little differently.
        EXPECT_LE(LargestDifference(Drawn(stroke, true), Drawn(stroke, false)), 16) << stroke.what;
    }
}

TEST(WmfStroke, StrokesWithinThePictureAndHairlinesAreLeftToQt) {
    QImage image(kImage, QImage::Format_RGB32);
    QPainter painter(&image);
    QPainterPath inside(QPointF(10, 10));
    inside.lineTo(190, 90);
    EXPECT_FALSE(WmfStroke::CutOutline(painter, inside, QPen(Qt::black, 6)).has_value());
    QPainterPath far(QPointF(-30000, 0));
    far.lineTo(30000, 100);
    // A width of 0 makes a Qt cosmetic one-pixel pen.
    QPen hairline(Qt::black, 0);
    EXPECT_FALSE(WmfStroke::CutOutline(painter, far, hairline).has_value());
    EXPECT_FALSE(WmfStroke::CutOutline(painter, far, QPen(Qt::NoPen)).has_value());
    // The same far path with a 2-pixel pen is cut, so the two refusals above come from the pen
    // alone.
    EXPECT_TRUE(WmfStroke::CutOutline(painter, far, QPen(Qt::black, 2)).has_value());
}

}  // namespace
}  // namespace quire
