#pragma once

#include <string>
#include <string_view>

namespace quire {

// The fixed names a book goes by, shared by the writer, the reader and the tool, so that each
// is spelt in one place only.

// The last four bytes of every book, exact and case-sensitive; the trailer's length field
// (int32, little-endian) lies in front of them.
inline constexpr char kTrailerMagic[4] = {'j', 'j', 'j', 'j'};
inline constexpr std::string_view kTrailerMagicText(kTrailerMagic, sizeof kTrailerMagic);

// Work files, inside the run's private work directory. The names are the old reader's.
//  - the contents block, read line by line for as long as the book is open;
//  - the open chapter's text, made and deleted again by every chapter view, find and print;
//  - a chapter sound whose own name is the contents work file's takes this name instead, so
//    that playing it never replaces the contents still being read.
inline constexpr char kContentsWorkName[] = "book.$$$";
inline constexpr char kChapterWorkName[] = "chapter.$$$";
inline constexpr char kSoundBookWorkName[] = "sound-book.$$$";

// Pictures and music go into "chapter" followed by the first four characters of the item's
// extension (NameExtension, the "." included): letter case as written for pictures, a-z
// upper-cased for music. A chapter sound keeps its own name.
std::string PictureWorkName(std::string_view pictureName);
std::string MusicWorkName(std::string_view musicName);
// A chapter sound's work file: the safe form of its name's final component
// (WorkDirectory::WorkFileName), kSoundBookWorkName where that would be the contents' own.
std::string ChapterSoundWorkName(std::string_view soundName);

}  // namespace quire
