/*
 * Wraps libzip for reading only: an archive is opened once, from a path or from bytes kept in the
 * object, and entries are then found by name and read whole into a string. Locate gives an entry's
 * index, trying the exact name before a case-blind match, and both Has and Read go through it.
 * Read checks the size the zip records against a limit before allocating anything.
 */
#include "quire/epub/EpubArchive.h"

#include <zip.h>

namespace quire {

EpubArchive::~EpubArchive() {
    // zip_discard closes the archive without writing anything back; archive_ is null when neither
    // open succeeded.
    if (archive_) zip_discard(archive_);
}

Status EpubArchive::OpenFile(const std::string& path) {
    label_ = path;
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive_) {
        zip_error_t why;
        // zip_open reports a failure only as an error code, which is turned into a message here.
        zip_error_init_with_code(&why, error);
        std::string message =
            path + ": not a readable EPUB (zip) file: " + zip_error_strerror(&why);
        zip_error_fini(&why);
        return Status::Corrupt(message);
    }
    return Status::Ok();
}

Status EpubArchive::OpenBytes(std::string bytes) {
    label_ = "archive";
    // The buffer source is made without ownership (last argument 0), so the bytes must outlive
    // archive_; memory_ keeps them for as long as the object lives.
    memory_ = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(memory_.data(), memory_.size(), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // A source that zip_open_from_source refuses stays the caller's to free.
        if (!archive_) zip_source_free(source);
    }
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (!archive_) return Status::Corrupt("not a readable zip archive: " + message);
    return Status::Ok();
}

long long EpubArchive::Locate(const std::string& name) const {
    if (!archive_) return -1;
    zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    return index;
}

bool EpubArchive::Has(const std::string& name) const { return Locate(name) >= 0; }

Status EpubArchive::Read(const std::string& name, std::string* bytes, size_t limit) const {
    long long index = Locate(name);
    if (index < 0) return Status::NotFound(label_ + ": no entry " + name);
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &info) != 0 ||
        !(info.valid & ZIP_STAT_SIZE)) {
        return Status::Corrupt(label_ + ": " + name + ": entry cannot be examined");
    }
    // limit >> 20 gives whole MiB: the default 256 << 20 prints as 256.
    if (info.size > limit) {
        return Status::Unsupported(label_ + ": " + name + ": entry larger than " +
                                   std::to_string(limit >> 20) + " MiB");
    }
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) return Status::Corrupt(label_ + ": " + name + ": " + zip_strerror(archive_));
    bytes->assign(size_t(info.size), '\0');
    zip_int64_t got = zip_fread(file, bytes->data(), info.size);
    std::string why = got < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    // A short read counts as damage like a read error, and bytes is cleared so no partial entry is
    // left behind.
    if (got < 0 || zip_uint64_t(got) != info.size) {
        bytes->clear();
        return Status::Corrupt(label_ + ": " + name + ": entry damaged" +
                               (why.empty() ? std::string() : ": " + why));
    }
    return Status::Ok();
}

}  // namespace quire
