/*
 * Builds a zip archive inside a growable libzip memory buffer. The constructor opens an archive on
 * an empty buffer source; Add copies each entry's bytes into a malloc'd block that libzip takes
 * over, stamping every entry with the same time; Finish closes the archive so libzip writes it
 * into the buffer, then reads the buffer back into the caller's string. The first failure is kept
 * in failed_ and returned by every later call. A successful Finish sets failed_ as well, so the
 * writer refuses any further use.
 */
#include "quire/ZipWriter.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace quire {

namespace {

// Falls back to a fixed text when libzip gives none.
std::string ZipErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown zip error";
}

}  // namespace

ZipWriter::ZipWriter(long modificationTime) : modificationTime_(modificationTime) {
    zip_error_t error;
    zip_error_init(&error);
    // Null data, length 0 and no free flag give an empty buffer source for the archive to write
    // into.
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer_) {
        // The archive releases its source when closed; the writer still reads it afterwards.
        zip_source_keep(buffer_);
        archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error);
    }
    // archive_ also stays null when the buffer could not be created, so both cases are reported
    // here with libzip's error.
    if (!archive_) failed_ = Status::IoError("cannot start an archive: " + ZipErrorText(&error));
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter() {
    // An archive still open (Finish not reached or zip_close failed) is dropped unwritten.
    if (archive_) zip_discard(archive_);
    if (buffer_) zip_source_free(buffer_);
}

Status ZipWriter::Add(const std::string& name, std::string_view bytes, bool stored) {
    if (!failed_.ok()) return failed_;
    // libzip copies nothing: the copy lives until the archive is written, and libzip frees it.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    // A one-byte block is taken for an empty entry so there is always a block for libzip to free;
    // a null here stops the writer.
    if (!copy) return failed_ = Status::IoError("out of memory for " + name);
    std::memcpy(copy, bytes.data(), bytes.size());
    // The last argument 1 hands copy to libzip, which frees it with the source.
    zip_source_t* source = zip_source_buffer(archive_, copy, bytes.size(), 1);
    if (!source) {
        // No source was made, so the block is still ours to free.
        std::free(copy);
        return failed_ = Status::IoError(name + ": " + zip_strerror(archive_));
    }
    zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // After a failed zip_file_add the source is still the caller's; freeing it also frees
        // copy.
        zip_source_free(source);
        return failed_ = Status::IoError(name + ": " + zip_strerror(archive_));
    }
    // Stored entries get level 0; the others are deflated at level 9, the strongest.
    zip_set_file_compression(archive_, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             stored ? 0 : 9);
    zip_file_set_mtime(archive_, zip_uint64_t(index), time_t(modificationTime_), 0);
    return Status::Ok();
}

Status ZipWriter::Finish(std::string* archive) {
    if (!failed_.ok()) return failed_;
    // On failure archive_ stays set and the destructor discards it.
    if (zip_close(archive_) != 0) {
        failed_ =
            Status::IoError(std::string("cannot write the archive: ") + zip_strerror(archive_));
        return failed_;
    }
    // zip_close freed the archive; null keeps the destructor from discarding it again.
    archive_ = nullptr;
    zip_stat_t info;
    // The stat gives the finished archive's size; opening reads it from the start.
    if (zip_source_stat(buffer_, &info) != 0 || zip_source_open(buffer_) != 0) {
        return failed_ = Status::IoError("cannot read the archive back");
    }
    archive->resize(size_t(info.size));
    zip_int64_t got = zip_source_read(buffer_, archive->data(), info.size);
    zip_source_close(buffer_);
    if (got < 0 || zip_uint64_t(got) != info.size) {
        return failed_ = Status::IoError("cannot read the archive back");
    }
    failed_ = Status::IoError("the archive is finished");
    return Status::Ok();
}

}  // namespace quire
