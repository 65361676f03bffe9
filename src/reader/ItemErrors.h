#pragma once

#include <QString>
#include <string>

namespace quire {

// The error boxes' sentences about what a book holds. Each names the item as the book stores
// it and the chapter it belongs to: the work file it was copied into is the reader's own
// business and gone by the time the box is read. Names and titles are the book's bytes
// (Windows-1252).

// A chapter picture the loader refused; reason is the loader's, without any file name.
QString ChapterPictureError(const std::string& itemName, const std::string& chapterTitle,
                            const QString& reason);
// The background picture the loader refused.
QString BackgroundPictureError(const std::string& itemName, const QString& reason);
// A chapter whose text could not be copied out whole into its work file (the disk is full).
QString ChapterNotWholeError(const std::string& chapterTitle);

}  // namespace quire
