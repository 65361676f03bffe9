#pragma once

#include <string>

namespace quire {

class FileContext;

// One work file extracted from the book, deleted again when this handle is destroyed or
// Delete() is called. Deleting discards the pending I/O error first and again afterwards, so
// whatever the extraction or the deletion left behind never reaches the next read. An empty
// handle (no path) stands for an item the book does not hold.
class WorkFile {
public:
    WorkFile() = default;
    WorkFile(FileContext& context, std::string path) : context_(&context), path_(std::move(path)) {}
    ~WorkFile() { Delete(); }
    WorkFile(WorkFile&& other) noexcept;
    WorkFile& operator=(WorkFile&& other) noexcept;
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    explicit operator bool() const { return context_ != nullptr; }
    const std::string& path() const { return path_; }

    // Deletes the file now; safe to call more than once.
    void Delete() noexcept;

private:
    FileContext* context_ = nullptr;
    std::string path_;
};

}  // namespace quire
