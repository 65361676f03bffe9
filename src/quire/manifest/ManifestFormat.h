#pragma once

#include <string>
#include <string_view>

namespace quire {

struct BookDetails;
struct Manifest;
struct ManifestChapter;

// A TOML basic string for any UTF-8 text: '"', '\' and every control character escaped, so a
// title with a tab or a line feed survives the trip through the manifest.
std::string TomlString(std::string_view utf8);

// The manifest as TOML that ReadManifest reads back to the same values. Default values are
// left out: "-name" keys equal to their path, a source equal to its text path, false options
// are written (they are part of the book's settings), allow-unknown-colours only when set.
// Every chapter text is written with the book-wide text encoding given.
std::string FormatManifest(const Manifest& manifest, std::string_view comment,
                           std::string_view textEncoding);
// The [details] table (only the values given), as FormatManifest writes it behind the
// book-wide keys.
std::string FormatManifestDetails(const BookDetails& details);
// One [[chapter]] table as FormatManifest writes it, for a manifest written chapter by chapter
// behind FormatManifest's text of a manifest without chapters.
std::string FormatManifestChapter(const ManifestChapter& chapter);

}  // namespace quire
