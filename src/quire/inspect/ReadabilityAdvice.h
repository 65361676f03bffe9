#pragma once

#include <cstdint>
#include <string>

#include "container/JudgeProtocol.h"

namespace quire {

// What makes a book hard to read without making it wrong. make and check warn of these and
// never refuse a book for them. Each warning is one sentence without "warning: " and without
// a place; empty when there is nothing to say.

// The contrast ratio of two colours (0x00BBGGRR) as the web's accessibility guidelines define
// it, from their relative luminance: 1 for the same colour, 21 for black and white.
double ContrastRatio(uint32_t first, uint32_t second);

// The least contrast the menu's letters need on the window colour: 3:1 for the title and
// subtitle (large bold letters), 4.5:1 when the instruction line (small letters) shows.
double NeededContrast(bool instructionShown);

// Of the window and text colour names as the book holds them; nothing when either is not a
// colour name the reader knows (that is a problem of its own) or when a background picture
// covers the window colour (the letters are drawn on the picture).
std::string ColourContrastWarning(const std::string& windowColour, const std::string& textColour,
                                  bool instructionShown, bool hasBackground);

// Of a picture of width x height pixels as the reader loads it, in the room the window gives
// it (the whole window for the background; 150 pixels high, as wide as its shape makes it,
// for a chapter picture): one shown far smaller than it is (the reader shrinks by dropping
// rows and columns), or a chapter picture cut at the window's sides. A metafile is drawn to
// its room, so only the cut is said of it.
std::string PictureRoomWarning(JudgedRole role, bool metafile, int32_t width, int32_t height);

// Of a chapter title: a blank one is an empty line in the chapter list. Said of "chapter N".
std::string ChapterTitleWarning(const std::string& title);

}  // namespace quire
