/*
 * Writes a zip archive in one pass through a buffered output. Every byte goes through Emit, which
 * keeps offset_ equal to the archive's length so far. BeginEntry records that offset and writes a
 * local header with the CRC and sizes left zero, and Write feeds bytes to the CRC and then to
 * deflate or straight out. EndEntry flushes, patches the header in place and appends the entry's
 * central directory header to the spool, which Finish copies after the last entry before the end
 * records. Each entry needs BeginEntry, any number of Writes and EndEntry, then Finish once; an
 * error is kept in failed_ and returned by every later call.
 */
#include "quire/formats/ZipWriter.h"

#include <algorithm>

namespace quire {

namespace {

// Record signatures and the sizes this writer relies on (all numbers little-endian).
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kDirectoryHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint16_t kZip64ExtraId = 0x0001;
// 14 is signature 4 + version 2 + flags 2 + method 2 + time 2 + date 2; 30 adds the three 4-byte
// fields and the 2-byte name and extra lengths.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCrcOffset = 14;     // in the local header: CRC, compressed, uncompressed
constexpr size_t kZip64EndSize = 56;  // the ZIP64 end record, signature included
constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kVersionZip64 = 45;
// The upper byte names the host system, the lower one the format version.
constexpr uint16_t kMadeByUnix = (3 << 8) | kVersionZip64;
constexpr uint32_t kRegularFileMode = 0100644;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr size_t kBufferSize = size_t{64} * 1024;

// Little-endian: Put32(out, 0x12345678) appends 78 56 34 12.
void Put16(std::string& out, uint64_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint64_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, (value >> 16) & 0xFFFF);
}

void Put64(std::string& out, uint64_t value) {
    Put32(out, value & 0xFFFFFFFFu);
    Put32(out, value >> 32);
}

// MS-DOS date and time in UTC: the format has no zone, and the time zone of the machine that
// writes an archive must not change its bytes. Before 1980 (which DOS dates cannot hold) is
// 1980-01-01.
void DosDateTime(time_t when, uint16_t* dosDate, uint16_t* dosTime) {
    std::tm local{};
    gmtime_r(&when, &local);
    // Years are stored from 1980 in the top 7 bits, with month and day below them; seconds are
    // stored in 2-second steps, so 45 seconds is written as 22.
    if (local.tm_year < 80) {
        *dosDate = (1 << 5) | 1;
        *dosTime = 0;
        return;
    }
    *dosDate = uint16_t(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    *dosTime = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

}  // namespace

// The min lets zip64From only lower the threshold, never raise it above kZip64From.
ZipWriter::ZipWriter(ReplacingFile& out, time_t modificationTime, uint64_t zip64From)
    : out_(out), zip64From_(std::min(zip64From, kZip64From)) {
    DosDateTime(modificationTime, &dosDate_, &dosTime_);
    pending_.reserve(kBufferSize);
}

ZipWriter::~ZipWriter() {
    if (deflaterReady_) deflateEnd(&deflater_);
}

Status ZipWriter::Emit(std::string_view bytes) {
    pending_.append(bytes);
    offset_ += bytes.size();
    // Bytes collect in pending_ until it reaches 64 KiB, so out_ gets large writes rather than one
    // per header.
    return pending_.size() >= kBufferSize ? Flush() : Status::Ok();
}

Status ZipWriter::Flush() {
    if (pending_.empty()) return Status::Ok();
    Status s = out_.Write(pending_);
    // pending_ is cleared even when the write fails; callers keep that failure in failed_.
    pending_.clear();
    return s;
}

Status ZipWriter::BeginEntry(const std::string& name, bool stored, uint64_t sizeBound) {
    if (!failed_.ok()) return failed_;
    if (entry_.open) return failed_ = Status::InvalidArgument(name + ": the entry before is open");
    if (name.empty() || name.size() > 0xFFFF) {
        return failed_ = Status::InvalidArgument(
                   "an archive entry's name must have 1 to 65535 "
                   "bytes");
    }
    // The directory spool is opened beside the final path when the first entry begins.
    if (entries_ == 0) {
        if (Status s = directory_.OpenBeside(out_.finalPath()); !s.ok()) return failed_ = s;
    }
    // One deflater serves every compressed entry: it is created at the first one, reset for each
    // later one and freed in the destructor.
    if (!stored && !deflaterReady_) {
        // Raw deflate (no zlib wrapper), at the strongest level: an EPUB is written once.
        if (deflateInit2(&deflater_, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            return failed_ = Status::IoError("cannot start compressing: out of memory");
        }
        deflaterReady_ = true;
    } else if (!stored) {
        deflateReset(&deflater_);
    }
    // Deflate may grow incompressible bytes a little; the bound covers that too.
    const uint64_t bound = stored ? sizeBound : sizeBound + sizeBound / 1000 + 64;
    entry_ = Entry{name, true, stored, Large(bound), offset_, 0, 0, uint32_t(crc32(0, nullptr, 0))};

    std::string header;
    Put32(header, kLocalHeaderSignature);
    Put16(header, entry_.localZip64 ? kVersionZip64 : kVersionDeflate);
    Put16(header, 0);  // flags: sizes in this header, patched at the entry's end
    Put16(header, stored ? kMethodStored : kMethodDeflated);
    Put16(header, dosTime_);
    Put16(header, dosDate_);
    Put32(header, 0);  // CRC, compressed and uncompressed size: patched
    Put32(header, entry_.localZip64 ? 0xFFFFFFFFu : 0);
    Put32(header, entry_.localZip64 ? 0xFFFFFFFFu : 0);
    Put16(header, name.size());
    // 20 is the 2-byte id, the 2-byte length and two 8-byte sizes.
    Put16(header, entry_.localZip64 ? 20 : 0);
    header += name;
    if (entry_.localZip64) {
        Put16(header, kZip64ExtraId);
        Put16(header, 16);
        Put64(header, 0);  // uncompressed and compressed size: patched
        Put64(header, 0);
    }
    if (Status s = Emit(header); !s.ok()) return failed_ = s;
    return Status::Ok();
}

Status ZipWriter::Deflate(std::string_view bytes, int flush) {
    char chunk[16 * 1024];
    deflater_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    deflater_.avail_in = uInt(bytes.size());
    // Loops until deflate has taken all the input and left room in the 16 KiB chunk, so with
    // Z_FINISH the stream's end has been emitted too.
    do {
        deflater_.next_out = reinterpret_cast<Bytef*>(chunk);
        deflater_.avail_out = sizeof chunk;
        const int result = deflate(&deflater_, flush);
        if (result == Z_STREAM_ERROR) return Status::IoError(entry_.name + ": cannot compress");
        const size_t produced = sizeof chunk - deflater_.avail_out;
        entry_.compressedSize += produced;
        if (Status s = Emit(std::string_view(chunk, produced)); !s.ok()) return s;
    } while (deflater_.avail_out == 0 || deflater_.avail_in > 0);
    return Status::Ok();
}

Status ZipWriter::Write(std::string_view bytes) {
    if (!failed_.ok()) return failed_;
    if (!entry_.open) return failed_ = Status::InvalidArgument("bytes for no archive entry");
    // zlib counts in 32-bit units: hand it at most 1 GiB at a time.
    constexpr size_t kPiece = size_t{1} << 30;
    // The CRC covers the uncompressed bytes; for a stored entry the compressed size grows with the
    // uncompressed one.
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        entry_.crc = uint32_t(
            crc32(entry_.crc, reinterpret_cast<const Bytef*>(piece.data()), uInt(piece.size())));
        entry_.size += piece.size();
        Status s = entry_.stored ? Emit(piece) : Deflate(piece, Z_NO_FLUSH);
        if (entry_.stored) entry_.compressedSize += piece.size();
        if (!s.ok()) return failed_ = s;
    }
    return Status::Ok();
}

Status ZipWriter::EndEntry() {
    if (!failed_.ok()) return failed_;
    if (!entry_.open) return failed_ = Status::InvalidArgument("no archive entry to end");
    if (!entry_.stored) {
        if (Status s = Deflate({}, Z_FINISH); !s.ok()) return failed_ = s;
    }
    entry_.open = false;
    const bool largeSizes = Large(entry_.size) || Large(entry_.compressedSize);
    // An entry without the local ZIP64 field has only 32-bit size fields, so one that reached the
    // threshold cannot be recorded and fails here.
    if (largeSizes && !entry_.localZip64) {
        return failed_ = Status::InvalidArgument(entry_.name + ": larger than its writer said");
    }

    // The local header's CRC and sizes, now known.
    std::string sizes;
    Put32(sizes, entry_.crc);
    Put32(sizes, entry_.localZip64 ? 0xFFFFFFFFu : entry_.compressedSize);
    Put32(sizes, entry_.localZip64 ? 0xFFFFFFFFu : entry_.size);
    // The header may still be in pending_; flushing first puts it in the file, so WriteAt
    // overwrites it there and no later Flush writes the zeroed header over the patch.
    if (Status s = Flush(); !s.ok()) return failed_ = s;
    Status s = out_.WriteAt(int64_t(entry_.headerOffset + kCrcOffset), sizes.data(), sizes.size());
    if (s.ok() && entry_.localZip64) {
        std::string zip64;
        Put64(zip64, entry_.size);
        Put64(zip64, entry_.compressedSize);
        // The ZIP64 sizes start after the 30-byte header, the name and the extra field's 4-byte id
        // and length.
        s = out_.WriteAt(int64_t(entry_.headerOffset + kLocalHeaderSize + entry_.name.size() + 4),
                         zip64.data(), zip64.size());
    }
    if (!s.ok()) return failed_ = s;

    // Its central directory header, with a ZIP64 field for what does not fit. Sizes the local
    // header holds as ZIP64 are held so here too, so that the two headers agree.
    const bool zip64Sizes = entry_.localZip64;
    std::string extra;
    if (zip64Sizes) {
        Put64(extra, entry_.size);
        Put64(extra, entry_.compressedSize);
    }
    // The offset comes after the sizes, in the order the ZIP64 field keeps; when there are both,
    // the field carries 24 bytes of data plus 4 of id and length.
    if (Large(entry_.headerOffset)) Put64(extra, entry_.headerOffset);
    if (!extra.empty()) {
        std::string field;
        Put16(field, kZip64ExtraId);
        Put16(field, extra.size());
        extra.insert(0, field);
    }
    // A value at or past the threshold is written as 0xFFFFFFFF and is found in the extra field.
    auto classic = [&](uint64_t value) { return Large(value) ? 0xFFFFFFFFu : value; };
    std::string header;
    Put32(header, kDirectoryHeaderSignature);
    Put16(header, kMadeByUnix);
    Put16(header, extra.empty() ? kVersionDeflate : kVersionZip64);
    Put16(header, 0);
    Put16(header, entry_.stored ? kMethodStored : kMethodDeflated);
    Put16(header, dosTime_);
    Put16(header, dosDate_);
    Put32(header, entry_.crc);
    Put32(header, zip64Sizes ? 0xFFFFFFFFu : entry_.compressedSize);
    Put32(header, zip64Sizes ? 0xFFFFFFFFu : entry_.size);
    Put16(header, entry_.name.size());
    Put16(header, extra.size());
    Put16(header, 0);  // comment length
    Put16(header, 0);  // disk number
    Put16(header, 0);  // internal attributes
    // The Unix mode goes in the upper 16 bits of the external attributes.
    Put32(header, uint64_t(kRegularFileMode) << 16);
    Put32(header, classic(entry_.headerOffset));
    header += entry_.name;
    header += extra;
    if (Status d = directory_.Append(header); !d.ok()) return failed_ = d;
    ++entries_;
    return Status::Ok();
}

Status ZipWriter::Add(const std::string& name, std::string_view bytes, bool stored) {
    if (Status s = BeginEntry(name, stored, bytes.size()); !s.ok()) return s;
    if (Status s = Write(bytes); !s.ok()) return s;
    return EndEntry();
}

Status ZipWriter::Finish() {
    if (!failed_.ok()) return failed_;
    if (entry_.open) return failed_ = Status::InvalidArgument(entry_.name + ": not ended");
    // The directory starts where the last entry ended; copying it through Emit advances offset_ by
    // its size.
    const uint64_t directoryOffset = offset_;
    if (entries_ > 0) {
        Status s = directory_.CopyInto([this](const char* bytes, size_t count) {
            return Emit(std::string_view(bytes, count));
        });
        if (!s.ok()) return failed_ = s;
    }
    const uint64_t directorySize = offset_ - directoryOffset;
    // A 16-bit count field keeps 0xFFFF as its marker, so 65,535 entries already need ZIP64; a
    // zip64From lowered to 3 makes 3 entries enough.
    const bool manyEntries = entries_ >= std::min<uint64_t>(zip64From_, 0xFFFF);
    std::string end;
    if (manyEntries || Large(directorySize) || Large(directoryOffset)) {
        // The ZIP64 end record and then its locator, which points back at it, come before the
        // classic end record, which holds markers for what they carry.
        const uint64_t zip64EndOffset = offset_;
        Put32(end, kZip64EndSignature);
        // 56 - 12 = 44: neither the 4-byte signature nor this 8-byte field counts.
        Put64(end, kZip64EndSize - 12);  // the record's size after this field
        Put16(end, kMadeByUnix);
        Put16(end, kVersionZip64);
        Put32(end, 0);  // this disk
        Put32(end, 0);  // the disk the directory starts on
        Put64(end, entries_);
        Put64(end, entries_);
        Put64(end, directorySize);
        Put64(end, directoryOffset);
        Put32(end, kZip64LocatorSignature);
        Put32(end, 0);
        Put64(end, zip64EndOffset);
        Put32(end, 1);  // disks in all
    }
    Put32(end, kEndSignature);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, manyEntries ? 0xFFFF : entries_);
    Put16(end, manyEntries ? 0xFFFF : entries_);
    Put32(end, Large(directorySize) ? 0xFFFFFFFFu : directorySize);
    Put32(end, Large(directoryOffset) ? 0xFFFFFFFFu : directoryOffset);
    Put16(end, 0);  // comment length
    Status s = Emit(end);
    if (s.ok()) s = Flush();
    // After success failed_ is set to an error, so any later call reports that the archive is
    // finished.
    failed_ = s.ok() ? Status::InvalidArgument("the archive is finished") : s;
    return s;
}

}  // namespace quire
