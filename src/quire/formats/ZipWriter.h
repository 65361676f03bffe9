#pragma once

#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "container/ReplacingFile.h"
#include "container/SpoolFile.h"
#include "runtime/Status.h"

namespace quire {

// A zip archive written straight into its file as its entries come, so that an archive of any
// size is written in a fixed amount of memory: an entry's bytes are compressed as they arrive,
// its local header is patched with its CRC and sizes once it ends, and the central directory
// waits in a spool beside the file until Finish. Entries keep the order they are added in and
// all carry the same modification time, written in UTC, so the same input gives the same archive
// under any time zone.
//
// Sizes, offsets and the entry count that do not fit the classic fields are written as ZIP64
// (an archive of more than 65,535 entries, or past 4 GiB); an archive that needs none of it
// has no ZIP64 record at all, and an entry small enough has no extra field (an EPUB's first
// entry must have none). The first failure sticks: every later call returns it.
class ZipWriter {
public:
    // From this value on a size, offset or count needs ZIP64 (0xFFFFFFFF marks a field as
    // held in the ZIP64 record).
    static constexpr uint64_t kZip64From = 0xFFFFFFFFu;

    // out must be open and still empty; it is committed by its owner after Finish. zip64From
    // lowers the ZIP64 threshold (for sizes, offsets and the count alike), so that the large
    // archive's records can be shown on small archives.
    ZipWriter(ReplacingFile& out, time_t modificationTime, uint64_t zip64From = kZip64From);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // name: the entry's path in the archive ("/" separated). stored: no compression.
    // sizeBound: the most bytes the entry will hold; a bound past 4 GiB gives the local header
    // a ZIP64 field. An entry that outgrows a smaller bound fails when it ends.
    Status BeginEntry(const std::string& name, bool stored, uint64_t sizeBound);
    Status Write(std::string_view bytes);
    Status EndEntry();
    // One whole entry.
    Status Add(const std::string& name, std::string_view bytes, bool stored = false);

    // Writes the central directory and the end records. The writer cannot be used afterwards.
    Status Finish();

private:
    Status Emit(std::string_view bytes);
    Status Flush();
    Status Deflate(std::string_view bytes, int flush);
    bool Large(uint64_t value) const { return value >= zip64From_; }

    ReplacingFile& out_;
    uint16_t dosTime_ = 0;
    uint16_t dosDate_ = 0;
    uint64_t zip64From_;
    Status failed_;
    std::string pending_;  // bytes not yet handed to out_
    uint64_t offset_ = 0;  // archive bytes so far, pending_ included
    SpoolFile directory_{"the archive's central directory"};
    uint64_t entries_ = 0;
    z_stream deflater_{};
    bool deflaterReady_ = false;

    // The entry being written.
    struct Entry {
        std::string name;
        bool open = false;
        bool stored = false;
        bool localZip64 = false;
        uint64_t headerOffset = 0;
        uint64_t size = 0;
        uint64_t compressedSize = 0;
        uint32_t crc = 0;
    } entry_;
};

}  // namespace quire
