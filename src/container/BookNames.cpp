/*
 * Derives the work-file names of extracted items. Pictures and music become a fixed stem followed
 * by at most four characters of their extension. A chapter sound keeps its own work-file name
 * unless that equals the contents work file's.
 */
#include "container/BookNames.h"

#include "container/ItemName.h"
#include "container/WorkDirectory.h"
#include "runtime/ShortString.h"

namespace quire {

namespace {

// A work-file name keeps the first four characters of the extension, the "." included.
constexpr size_t kWorkExtensionMax = 4;
constexpr std::string_view kWorkNameStem = "chapter";

}  // namespace

std::string PictureWorkName(std::string_view pictureName) {
    // For "Cover.jpeg", whose extension is ".jpeg", this gives "chapter.jpe".
    return std::string(kWorkNameStem) + NameExtension(pictureName).substr(0, kWorkExtensionMax);
}

std::string MusicWorkName(std::string_view musicName) {
    return std::string(kWorkNameStem) +
           AsciiUpper(NameExtension(musicName).substr(0, kWorkExtensionMax));
}

std::string ChapterSoundWorkName(std::string_view soundName) {
    std::string name = WorkDirectory::WorkFileName(soundName);
    return name == kContentsWorkName ? std::string(kSoundBookWorkName) : name;
}

}  // namespace quire
