#pragma once

#include <QPointF>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/Status.h"

class QPainter;
class QRectF;

namespace quire {

class WmfDocument;

// One metafile record: its function number and where its parameters lie in the file.
struct WmfRecord {
    uint16_t function = 0;
    size_t offset = 0;  // first parameter byte, just past the 6-byte record header
    size_t size = 0;    // parameter bytes: (record size in words - 3) * 2
};

struct WmfParseResult {
    std::shared_ptr<const WmfDocument> document;  // null when status is not ok
    Status status;
};

// A 16-bit Windows metafile, placeable (22-byte header with key D7CDC69A, bounding box,
// units per inch and a checksum) or plain (just the 18-byte metafile header).
//
// Parsing checks every record against the bytes present: a record's size is a 32-bit count
// of 16-bit words including its 6-byte header; a size below 3 words or one that runs past
// the end stops the record list there (the records before it still play, and truncated()
// says so). A placeable header whose checksum is wrong is accepted: the bounding box still
// gives a usable frame, and writers are known to get the sum wrong; checksumValid() tells.
//
// At most kMaxRecords records are kept (the player's work budget would end a play before
// more ran anyway); a longer list is cut there and counts as truncated.
class WmfDocument {
public:
    static constexpr size_t kMaxRecords = size_t{1} << 21;
    static constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

    // True for a placeable key, or a plain header of type 1 or 2, 9 words long, version
    // 0x100 or 0x300.
    static bool LooksLikeMetafile(std::span<const uint8_t> bytes);
    static WmfParseResult Parse(std::vector<uint8_t> bytes);

    bool placeable() const { return placeable_; }
    bool checksumValid() const { return checksumValid_; }
    bool truncated() const { return truncated_; }
    // Size in pixels: a placeable metafile's bounding box at 96 pixels per inch (rounded,
    // at least 1), a plain one's window extent (absolute values).
    QSize size() const { return size_; }
    // The frame in reference units (see WmfMapping): the rectangle that fills the target.
    // The extent is signed: a negative extent maps the frame mirrored.
    QPointF frameOrigin() const { return frameOrigin_; }
    QPointF frameExtent() const { return frameExtent_; }
    double referencePerInch() const { return referencePerInch_; }
    uint16_t objectCount() const { return objectCount_; }

    const std::vector<WmfRecord>& records() const { return records_; }
    std::span<const uint8_t> parameters(const WmfRecord& record) const {
        return std::span<const uint8_t>(bytes_).subspan(record.offset, record.size);
    }

    // Plays the records onto the painter, the frame stretched to target. The painter's
    // state is as it was when this returns. False when the player's work budget ran out before
    // the last record (WmfPlayer): only part of the picture was drawn.
    bool draw(QPainter& painter, const QRectF& target) const;

private:
    Status readRecords(size_t start);
    Status findPlainFrame();

    std::vector<uint8_t> bytes_;
    std::vector<WmfRecord> records_;
    bool placeable_ = false;
    bool checksumValid_ = true;
    bool truncated_ = false;
    QSize size_;
    QPointF frameOrigin_;
    QPointF frameExtent_;
    double referencePerInch_ = 96;
    uint16_t objectCount_ = 0;
};

}  // namespace quire
