#pragma once

#include <iosfwd>
#include <string>

#include "runtime/Status.h"

namespace quire {

struct ExportOptions {
    // Export a book that forbids copying or printing (an EPUB can be copied and printed).
    bool ignorePermissions = false;
    // The program that turns a stored picture into PNG (it needs the window toolkit, which
    // `quire` does not link). Empty: "quire-picture" that comes with quire; none: no pictures.
    std::string pictureTool;
    // MIDI is rendered with this FluidSynth program and sound font. Empty: "fluidsynth" on
    // PATH and the first General MIDI font of the usual Debian places.
    std::string fluidsynth;
    std::string soundFont;
    // BCP 47. Empty: the book's own language from its details, "und" (undetermined) when it
    // gives none or one that is no well-formed tag.
    std::string language;
};

// `quire export`: writes the book at bookPath as an EPUB 3 to epubPath (through a temporary
// file). The book is read as the reader reads it. Pages: a contents page (title, subtitle,
// music, the chapter list as navigation) and one page per chapter (title, picture, sound, the
// text line by line, decoded from Windows-1252), with the book's details (authors, language,
// publisher, date, identifier, description, licence) in the package. The background picture
// is the cover; pictures
// become PNG through the picture tool; WAV, Ogg, FLAC and MP3 sounds are kept as they are,
// MIDI is rendered to Ogg Vorbis. What cannot be carried over is said on messages, one line
// each, and left out. Refuses a book that forbids copying or printing unless the options allow
// it, and says on messages when it goes ahead all the same.
Status ExportBook(const std::string& bookPath, const std::string& epubPath,
                  const ExportOptions& options, std::ostream& messages);

}  // namespace quire
