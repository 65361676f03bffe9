#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "container/ItemRange.h"

namespace quire {

// The lines `quire` and `quire-picture judge BOOK` exchange: quire writes one request a line
// to the judge's standard input, the judge answers each in the order asked, one line each, on
// its standard output. Lines end in LF and hold ASCII only but for a reason's UTF-8, so that
// no byte of a book name can break a line.

// What the reader does with an item decides how it is judged: a picture is loaded (and a
// background or chapter picture gets its work file's name from a different rule), a sound is
// opened by the media player.
enum class JudgedRole : char {
    kBackground = 'b',
    kMusic = 'm',
    kChapterPicture = 'p',
    kChapterSound = 's',
};
inline bool IsPictureRole(JudgedRole role) {
    return role == JudgedRole::kBackground || role == JudgedRole::kChapterPicture;
}

// One item: its bytes are [range.start, range.end) of the book file; its name is the name
// line as the reader keeps it (Windows-1252, any bytes), from which the reader's work file
// takes its extension.
struct JudgeRequest {
    uint64_t sequence = 0;
    JudgedRole role = JudgedRole::kChapterPicture;
    ItemRange range;
    std::string name;
    friend bool operator==(const JudgeRequest&, const JudgeRequest&) = default;
};

enum class JudgeOutcome {
    kOk,        // the reader shows or plays it
    kRefused,   // the reader refuses it: an error box for a picture, silence for a sound
    kFlawed,    // the reader shows it, but not whole (a cut metafile, RLE data cut short)
    kUnjudged,  // it could not be judged here (no sound decoder on this machine)
};

struct JudgeAnswer {
    uint64_t sequence = 0;
    JudgeOutcome outcome = JudgeOutcome::kOk;
    std::string reason;  // UTF-8, for people; empty for kOk
    // A picture the reader shows: its size in pixels as the reader loads it, so that the tool
    // can compare it with the room the window gives it. 0 x 0 when not told (sounds).
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const JudgeAnswer&, const JudgeAnswer&) = default;
};

// "SEQUENCE ROLE START END NAME\n": decimal numbers, the role's letter, the name's bytes as
// upper-case hexadecimal ("-" for an empty name).
std::string FormatJudgeRequest(const JudgeRequest& request);
// One line without its LF; nothing when it is not exactly a request line.
std::optional<JudgeRequest> ParseJudgeRequest(std::string_view line);

// "SEQUENCE ok\n" ("SEQUENCE ok WIDTH HEIGHT\n" with a picture's size), or
// "SEQUENCE refused|flawed|unjudged REASON\n". CR and LF in the reason become blanks.
std::string FormatJudgeAnswer(const JudgeAnswer& answer);
// One line without its LF; nothing when it is not exactly an answer line.
std::optional<JudgeAnswer> ParseJudgeAnswer(std::string_view line);

}  // namespace quire
