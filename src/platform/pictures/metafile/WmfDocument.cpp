/*
 * Parses a Windows metafile into an index of its records without decoding their parameters. An
 * optional placeable header fixes the frame and pixel size; then the standard header is checked
 * and records are listed as offsets into the bytes the document keeps. Without a placeable header,
 * the frame comes from the mapping records at the start. Parse returns a Corrupt status instead of
 * a half-built document, and draw plays the document through a fresh WmfPlayer.
 */
#include "platform/pictures/metafile/WmfDocument.h"

#include <QPainter>
#include <cstdlib>
#include <string>

#include "bitmap/ByteReader.h"
#include "platform/pictures/metafile/WmfFunction.h"
#include "platform/pictures/metafile/WmfMapping.h"
#include "platform/pictures/metafile/WmfPlayer.h"

namespace quire {
namespace {

constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;
constexpr uint16_t kHeaderWords = 9;
// Each record starts with a 32-bit size in 16-bit words followed by a 16-bit function number.
constexpr size_t kRecordHeaderSize = 6;

bool PlausibleHeader(ByteReader reader) {
    const uint16_t type = reader.u16();
    const uint16_t words = reader.u16();
    const uint16_t version = reader.u16();
    return reader.ok() && (type == 1 || type == 2) && words == kHeaderWords &&
           (version == 0x0100 || version == 0x0300);
}

// Pixels at 96 per inch, rounded half away from zero as Windows' MulDiv does, at least 1 so
// that a caller may divide by it.
int PixelsFromUnits(int units, int unitsPerInch) {
    const int64_t magnitude = std::abs(int64_t{units});
    // Example: 1000 units at 1440 per inch is 66.67 pixels, and (192000 + 1440) / 2880 gives 67;
    // doubling both sides adds half before the integer division.
    const int64_t pixels = (magnitude * 96 * 2 + unitsPerInch) / (2 * int64_t{unitsPerInch});
    return pixels < 1 ? 1 : static_cast<int>(pixels);
}

// Records that only set up the mapping; the scan for a plain metafile's frame reads past
// these and stops at the first other record once a window extent has been seen.
bool IsMappingRecord(uint16_t function) {
    switch (function) {
        case kWmfSetMapMode:
        case kWmfSetWindowOrg:
        case kWmfSetWindowExt:
        case kWmfSetViewportOrg:
        case kWmfSetViewportExt:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool WmfDocument::LooksLikeMetafile(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    // Either test alone is enough; the header test starts again from the first byte, because a
    // file without the placeable key begins with its standard header.
    if (reader.u32() == kPlaceableKey) return true;
    return PlausibleHeader(ByteReader(bytes));
}

WmfParseResult WmfDocument::Parse(std::vector<uint8_t> bytes) {
    auto document = std::make_shared<WmfDocument>();
    document->bytes_ = std::move(bytes);
    WmfDocument& doc = *document;
    ByteReader reader(doc.bytes_);
    size_t headerStart = 0;
    if (reader.u32() == kPlaceableKey) {
        if (!reader.has(kPlaceableSize - 4))
            return {nullptr, Status::Corrupt("the placeable metafile header is cut off")};
        reader.u16();  // handle, unused in files
        const int16_t left = reader.i16();
        const int16_t top = reader.i16();
        const int16_t right = reader.i16();
        const int16_t bottom = reader.i16();
        const uint16_t unitsPerInch = reader.u16();
        reader.u32();  // reserved
        const uint16_t checksum = reader.u16();
        uint16_t sum = 0;
        // The checksum is the XOR of the ten words before it; a mismatch is only recorded and does
        // not stop parsing.
        for (size_t i = 0; i < 20; i += 2) sum ^= reader.u16At(i);
        doc.checksumValid_ = sum == checksum;
        // Checked before PixelsFromUnits, which divides by this value.
        if (unitsPerInch == 0)
            return {nullptr,
                    Status::Corrupt("the placeable metafile header gives 0 units per inch")};
        if (right == left || bottom == top)
            return {nullptr, Status::Corrupt("the metafile's bounding box is empty")};
        doc.placeable_ = true;
        doc.referencePerInch_ = unitsPerInch;
        doc.frameOrigin_ = QPointF(left, top);
        // Widened to int so that, for example, right 32767 and left -32768 give 65535 without
        // overflowing 16 bits; the extent keeps its sign, while size_ uses magnitudes.
        doc.frameExtent_ = QPointF(int{right} - left, int{bottom} - top);
        doc.size_ = QSize(PixelsFromUnits(int{right} - left, unitsPerInch),
                          PixelsFromUnits(int{bottom} - top, unitsPerInch));
        headerStart = kPlaceableSize;
    }

    ByteReader header = ByteReader(doc.bytes_).sub(headerStart, kHeaderSize);
    if (!header.ok()) return {nullptr, Status::Corrupt("the metafile header is cut off")};
    if (!PlausibleHeader(header))
        return {nullptr, Status::Corrupt("the metafile header is not a Windows metafile header")};
    header.seek(10);  // type, header size, version, file size come first
    doc.objectCount_ = header.u16();

    Status status = doc.readRecords(headerStart + kHeaderSize);
    // A placeable header has already given the frame, so the scan of mapping records runs only
    // when there is none.
    if (status.ok() && !doc.placeable_) status = doc.findPlainFrame();
    if (!status.ok()) return {nullptr, std::move(status)};
    return {std::move(document), Status::Ok()};
}

Status WmfDocument::readRecords(size_t start) {
    ByteReader reader(bytes_);
    reader.seek(start);
    // Assumed cut short until an end record is met; running out of bytes or meeting a bad size
    // leaves it set.
    truncated_ = true;
    while (reader.has(kRecordHeaderSize)) {
        const size_t at = reader.position();
        const uint32_t words = reader.u32();
        const uint16_t function = reader.u16();
        // A size under three words cannot hold its own header, and a size reaching past the end of
        // the data would overrun it; either one ends the list with the document still marked
        // truncated. A size of exactly 3 words gives empty parameters.
        if (words < 3 || words > (reader.size() - at) / 2) break;
        const size_t size = size_t{words} * 2 - kRecordHeaderSize;
        if (function == kWmfEof) {
            truncated_ = false;
            break;
        }
        if (records_.size() >= kMaxRecords) break;  // the rest could never be played
        // Keeps only the function and where its parameters start and how long they are; the bytes
        // themselves stay in bytes_.
        records_.push_back(WmfRecord{function, at + kRecordHeaderSize, size});
        reader.skip(size);
    }
    return Status::Ok();
}

Status WmfDocument::findPlainFrame() {
    WmfMapping mapping;
    bool extentSeen = false;
    // Mapping records before the window extent are all applied; the first drawing record after a
    // valid extent ends the scan, so later mapping changes do not move the frame.
    for (const WmfRecord& record : records_) {
        if (!IsMappingRecord(record.function)) {
            if (extentSeen) break;
            continue;
        }
        ByteReader reader(parameters(record));
        const int16_t first = reader.i16();  // y (or the mode)
        const int16_t second = reader.i16();
        if (!reader.ok() && record.function != kWmfSetMapMode) continue;
        // Parameters store y before x, hence the swap.
        const QPointF point(second, first);
        switch (record.function) {
            case kWmfSetMapMode:
                mapping.setMode(first);
                break;
            case kWmfSetWindowOrg:
                mapping.setWindowOrigin(point);
                break;
            case kWmfSetWindowExt:
                // An extent with a zero side is skipped and does not count as seen.
                if (first != 0 && second != 0) {
                    mapping.setWindowExtent(point);
                    extentSeen = true;
                }
                break;
            case kWmfSetViewportOrg:
                mapping.setViewportOrigin(point);
                break;
            case kWmfSetViewportExt:
                mapping.setViewportExtent(point);
                break;
        }
    }
    if (!extentSeen)
        return Status::Corrupt(
            "the metafile has no placeable header and sets no window extent, "
            "so its size is unknown");
    const QPointF origin = mapping.toReference(mapping.windowOrigin());
    const QPointF far = mapping.toReference(mapping.windowOrigin() + mapping.windowExtent());
    frameOrigin_ = origin;
    frameExtent_ = far - origin;
    if (frameExtent_.x() == 0 || frameExtent_.y() == 0)
        return Status::Corrupt("the metafile's window maps to an empty frame");
    // The pixel size is the window extent's magnitude in logical units, without mapping; for
    // example, an extent of x 1000 and y -500 gives 1000 x 500.
    size_ =
        QSize(std::abs(int(mapping.windowExtent().x())), std::abs(int(mapping.windowExtent().y())));
    return Status::Ok();
}

bool WmfDocument::draw(QPainter& painter, const QRectF& target) const {
    WmfPlayer player(*this, painter, target);
    // Each draw builds a fresh player, so no playing state carries over between draws.
    return player.play();
}

}  // namespace quire
