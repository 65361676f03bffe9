#include "platform/pictures/metafile/WmfTextRenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/pictures/metafile/WmfDeviceContext.h"
#include "platform/pictures/metafile/WmfTextCodec.h"

namespace quire {
namespace {

constexpr uint16_t kAlignUpdateCp = 0x0001;
constexpr uint16_t kAlignHorizontal = 0x0006;  // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
constexpr uint16_t kAlignRight = 0x0002;
constexpr uint16_t kAlignCenter = 0x0006;
constexpr uint16_t kAlignVertical = 0x0018;  // TA_TOP 0, TA_BOTTOM 8, TA_BASELINE 24
constexpr uint16_t kAlignBottom = 0x0008;
constexpr uint16_t kAlignBaseline = 0x0018;
constexpr uint16_t kOptionOpaque = 0x0002;
constexpr uint16_t kOptionClipped = 0x0004;

// GDI's default font, asked for with height 0: about 16 pixels on a 96 dpi screen.
constexpr double kDefaultHeightInches = 16.0 / 96.0;

QFont::StyleHint StyleHint(uint8_t pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
        case 0x10:
            return QFont::Serif;
        case 0x20:
            return QFont::SansSerif;
        case 0x30:
            return QFont::TypeWriter;
        case 0x40:
            return QFont::Cursive;
        case 0x50:
            return QFont::Decorative;
        default:
            return QFont::AnyStyle;
    }
}

// Qt draws a glyph from a bitmap FreeType renders when the font's pixel size is under 64 (its
// largest cached glyph), whatever the stretch. A font stretched far wider than it is high
// passes that test with glyphs thousands of pixels wide, which FreeType's rasteriser refuses;
// Qt 6.4 then copies from the bitmap that was never made and crashes. Text whose stretched em
// reaches 64 pixels is filled as outlines instead, as Qt fills every glyph of 64 and more.
bool DrawsAsOutlines(const QFont& font) {
    constexpr double kLargestBitmapGlyph = 64;
    return font.stretch() > 100 && font.pixelSize() * font.stretch() / 100.0 >= kLargestBitmapGlyph;
}

}  // namespace

std::optional<QFont> WmfTextRenderer::MakeFont(const WmfDeviceContext& dc) {
    const WmfFont& font = dc.font;
    QFont qfont(font.face.isEmpty() ? QStringLiteral("Arial") : font.face);
    qfont.setStyleHint(StyleHint(font.pitchAndFamily));
    if ((font.pitchAndFamily & 0x03) == 1) qfont.setFixedPitch(true);
    qfont.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);

    double emPixels;
    if (font.height == 0) {
        // Reference units per inch times the reference-to-device scale: device units.
        emPixels = kDefaultHeightInches * dc.mapping.referencePerInch() *
                   std::fabs(dc.referenceToDevice.m22());
    } else if (font.height < 0) {
        emPixels = dc.deviceLengthY(-double(font.height));
    } else {
        // A cell height: the em is the part of the cell that is not internal leading.
        QFont probe = qfont;
        probe.setPixelSize(100);
        const QFontMetricsF metrics(probe);
        const double cell = metrics.ascent() + metrics.descent();
        emPixels = dc.deviceLengthY(font.height) * (cell > 0 ? 100.0 / cell : 1.0);
    }
    if (!(emPixels >= 1)) return std::nullopt;
    qfont.setPixelSize(static_cast<int>(std::lround(std::min<double>(emPixels, kMaxPixelSize))));
    if (font.width != 0) {
        const double wanted = dc.deviceLengthX(std::abs(font.width));
        const double natural = QFontMetricsF(qfont).averageCharWidth();
        if (natural > 0)
            qfont.setStretch(std::clamp(int(std::lround(wanted / natural * 100)), 1, 4000));
    }
    return qfont;
}

uint64_t WmfTextRenderer::Cost(const WmfDeviceContext& dc, size_t characters, double targetSide) {
    const std::optional<QFont> font = MakeFont(dc);
    if (!font) return characters;
    const double stretched = font->pixelSize() * std::max(100, font->stretch()) / 100.0;
    const auto side = uint64_t(std::clamp(std::min(stretched, targetSide), 1.0, 1e6));
    return uint64_t(characters) * (kUnitsPerCharacter + side * side / 2);
}

void WmfTextRenderer::Draw(QPainter& painter, WmfDeviceContext& dc, const WmfTextRun& run) {
    const bool updateCp = (dc.textAlign & kAlignUpdateCp) != 0;
    const QPointF start = updateCp ? dc.position : run.reference;
    const QString text = WmfTextCodec::Decode(run.bytes, dc.font.charset);

    painter.save();
    if ((run.options & (kOptionOpaque | kOptionClipped)) != 0 && run.rect) {
        const QRectF box =
            dc.toDevice(run.rect->left(), run.rect->top(), run.rect->right(), run.rect->bottom());
        if (run.options & kOptionOpaque) painter.fillRect(box, dc.colour(dc.backgroundColour));
        if (run.options & kOptionClipped) painter.setClipRect(box, Qt::IntersectClip);
    }
    const std::optional<QFont> font = MakeFont(dc);
    if (!font || text.isEmpty()) {
        painter.restore();
        return;
    }
    painter.setFont(*font);
    const QFontMetricsF metrics(*font);

    // Advances in device units: the record's own when it has one per character, else the
    // font's, plus the context's extra character spacing.
    const bool ownAdvances = !run.advances.empty() && run.advances.size() >= size_t(text.size());
    const double extra = dc.deviceLengthX(dc.textCharExtra);
    std::vector<double> advances;
    double width = 0;
    if (ownAdvances || extra != 0) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const double advance = ownAdvances ? dc.deviceLengthX(run.advances[size_t(i)])
                                               : metrics.horizontalAdvance(text.at(i)) + extra;
            advances.push_back(advance);
            width += advance;
        }
    } else {
        width = metrics.horizontalAdvance(text);
    }

    double x = 0;
    switch (dc.textAlign & kAlignHorizontal) {
        case kAlignRight:
            x = -width;
            break;
        case kAlignCenter:
            x = -width / 2;
            break;
    }
    double baseline = metrics.ascent();
    switch (dc.textAlign & kAlignVertical) {
        case kAlignBaseline:
            baseline = 0;
            break;
        case kAlignBottom:
            baseline = -metrics.descent();
            break;
    }

    painter.translate(dc.toDevice(start));
    if (dc.font.escapement != 0) painter.rotate(-dc.font.escapement / 10.0);
    if (dc.opaqueBackground())
        painter.fillRect(
            QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
            dc.colour(dc.backgroundColour));
    painter.setPen(dc.colour(dc.textColour));
    const bool outlines = DrawsAsOutlines(*font);
    const auto drawPiece = [&](const QPointF& at, const QString& piece) {
        if (!outlines) {
            painter.drawText(at, piece);
            return;
        }
        QPainterPath path;
        path.addText(at, *font, piece);
        painter.fillPath(path, dc.colour(dc.textColour));
    };
    if (advances.empty()) {
        drawPiece(QPointF(x, baseline), text);
    } else {
        double at = x;
        for (qsizetype i = 0; i < text.size(); ++i) {
            drawPiece(QPointF(at, baseline), QString(text.at(i)));
            at += advances[size_t(i)];
        }
    }
    painter.restore();

    if (updateCp) {
        const double logicalWidth = width / std::fabs(dc.deviceScale().x());
        if (std::isfinite(logicalWidth)) dc.position.rx() += logicalWidth;
    }
}

}  // namespace quire
