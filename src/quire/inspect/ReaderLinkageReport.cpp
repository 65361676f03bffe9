/*
 * Reads the linkage of the program in front of a book once, at construction, and keeps the result
 * with its status. Line, NotPortableWarning and Json each render that result, and a failed read
 * becomes a problem they report rather than an error.
 */
#include "quire/inspect/ReaderLinkageReport.h"

#include "container/WindowsProgramLinkage.h"
#include "quire/formats/JsonWriter.h"

namespace quire {

// linkage_ is declared before status_, so it already exists when the read fills it in.
ReaderLinkageReport::ReaderLinkageReport(const std::string& bookPath)
    : status_(ReadProgramLinkageOf(bookPath, &linkage_)) {}

std::string ReaderLinkageReport::Line() const {
    // A program that is not ELF is described by its own routine, whether or not its read
    // succeeded.
    if (linkage_.format != ProgramLinkage::Format::kElf)
        return DescribeNonElfProgram(linkage_, status_);
    if (!status_.ok()) return "the program's ELF headers are damaged: " + status_.message();
    std::string line =
        linkage_.portable() ? "portable" : "not portable: needs Qt 6 and SDL installed";
    // A static program lists no libraries.
    if (!linkage_.dynamic) return line + "; needs no shared library";
    line += "; needs ";
    for (size_t i = 0; i < linkage_.needed.size(); ++i)
        line += (i ? ", " : "") + linkage_.needed[i];
    return line;
}

std::string ReaderLinkageReport::NotPortableWarning() const {
    if (!status_.ok() || linkage_.format != ProgramLinkage::Format::kElf || linkage_.portable())
        return {};
    return "warning: the book opens only where Qt 6 and SDL are installed (its reader is not "
           "portable); for one that opens on any desktop, use the reader scripts/build-portable "
           "makes (--reader build-portable/bin/quire-reader)";
}

void ReaderLinkageReport::Json(JsonWriter& json) const {
    json.Key("reader").BeginObject();
    using Format = ProgramLinkage::Format;
    json.Key("format").String(linkage_.format == Format::kElf         ? "elf"
                              : linkage_.format == Format::kWindows   ? "windows"
                              : linkage_.format == Format::kWindows16 ? "windows16"
                                                                      : "other");
    // A damaged header never counts as portable; "needs" is always written, even when empty, and
    // "problem" only on failure.
    json.Key("portable").Boolean(status_.ok() && linkage_.portable());
    json.Key("needs").BeginArray();
    for (const std::string& name : linkage_.needed) json.String(name);
    json.EndArray();
    if (!status_.ok()) json.Key("problem").String(status_.message());
    json.EndObject();
}

}  // namespace quire
