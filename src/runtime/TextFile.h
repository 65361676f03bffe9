#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quire {

class FileContext;

// A text file read line by line with the old reading rules:
// - a line ends at CR; an LF right behind the CR belongs to the line end; a lone LF is an
//   ordinary character of the line;
// - a Ctrl-Z byte (0x1A) ends the text: nothing behind it is read;
// - while the FileContext has an error pending, every read does nothing: a line reads as
//   empty, a number as 0, and Eof() is true.
// Reading is buffered; the whole file is never held in memory.
class TextFile {
public:
    explicit TextFile(FileContext& context);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void Assign(std::string path);
    const std::string& path() const { return path_; }
    // Opens for reading from the start; an open file is closed and opened again.
    // A failure records kIoFileNotFound (or another code) in the context.
    void Reset();
    // Closing a file that is not open records kIoFileNotOpen.
    void Close();
    bool IsOpen() const;

    // The byte offset of the next character to be read, -1 when the file is not open; and a
    // move back to such an offset. Reading from an offset taken at a line start gives exactly
    // what reading on from there gave. Positioning goes ahead while an error is pending.
    int64_t Position() const;
    void Seek(int64_t offset);
    // True while the shared context holds an error, so reads do nothing.
    bool ErrorPending() const;

    // True at the end of the text (physical end or Ctrl-Z), or when an error is pending.
    bool Eof();

    // Reads the characters up to the line end, keeping at most `keep` of them; the rest of
    // the line and its line end are skipped (a read followed by a skip to the next line).
    // A character is a byte, or in UTF-8 lines a character as DecodeUtf8At counts it, so a
    // line is never cut inside one.
    std::string ReadLine(size_t keep = 255);
    // Lines counted in UTF-8 characters (a Unicode book's contents) or in bytes (the default);
    // kept across Reset.
    void SetUtf8Lines(bool utf8) { utf8Lines_ = utf8; }
    bool utf8Lines() const { return utf8Lines_; }
    // Takes `prefix` when the text goes on with exactly those bytes, and says so; otherwise
    // reads nothing. False while an error is pending.
    bool TakePrefix(std::string_view prefix);
    // Skips to the start of the next line.
    void SkipLine();
    // Skips `count` lines, as many SkipLine() calls would.
    void SkipLines(int count);
    // A header number: skips blanks, tabs, line ends and other control characters, takes a
    // token of at most 32 characters up to the next blank or control character, and converts
    // it with ParseInteger. A token that is not an integer records kIoInvalidNumber and gives
    // 0; the end of the text before any token gives 0 without error. The rest of the line is
    // then skipped, except behind a token that is not an integer: the error it leaves pending
    // blocks the skip like any read, so after the fetch reading resumes right behind the token.
    int32_t ReadNumberLine();

private:
    bool ReadsBlocked();

    class Impl;
    FileContext* context_;
    std::string path_;
    std::unique_ptr<Impl> impl_;
    bool utf8Lines_ = false;
};

}  // namespace quire
