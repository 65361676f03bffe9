/*
 * Formats the error-box sentences about book items. Each stored name and title is converted from
 * the book's bytes with BookText before it is inserted. The reason is inserted as given, and a
 * full stop is added after it.
 */
#include "reader/ItemErrors.h"

#include "reader/BookText.h"

namespace quire {

QString ChapterPictureError(const std::string& itemName, const std::string& chapterTitle,
                            const QString& reason) {
    return QStringLiteral("The picture \"%1\" of the chapter \"%2\" cannot be shown: %3.")
        .arg(BookText(itemName), BookText(chapterTitle), reason);
}

QString BackgroundPictureError(const std::string& itemName, const QString& reason) {
    return QStringLiteral("The background picture \"%1\" cannot be shown: %2.")
        .arg(BookText(itemName), reason);
}

QString ChapterNotWholeError(const std::string& chapterTitle) {
    return QStringLiteral(
               "The chapter \"%1\" cannot be shown whole: the reader could not copy it out whole "
               "(is the disk full?).")
        .arg(BookText(chapterTitle));
}

}  // namespace quire
