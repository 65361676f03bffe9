/*
 * Writes and reads the one-line messages between quire and its judge. A request names an item by
 * sequence, role, byte range and hex-coded name; an answer gives the outcome with a size or a
 * reason. Each parser splits words with TakeWord and reads numbers with from_chars. It returns
 * nothing unless the whole line fits its format.
 */
#include "container/JudgeProtocol.h"

#include <charconv>

namespace quire {

namespace {

// Upper case only; HexValue reads no other digits, so "2e" fails to parse.
constexpr char kHexDigits[] = "0123456789ABCDEF";

struct OutcomeWord {
    JudgeOutcome outcome;
    std::string_view word;
};
constexpr OutcomeWord kOutcomeWords[] = {
    {JudgeOutcome::kOk, "ok"},
    {JudgeOutcome::kRefused, "refused"},
    {JudgeOutcome::kFlawed, "flawed"},
    {JudgeOutcome::kUnjudged, "unjudged"},
};

// Splits off the text up to the next blank (or the end); the blank itself is consumed.
std::string_view TakeWord(std::string_view& rest) {
    // With two blanks in a row the next word comes out empty, which each caller refuses.
    const size_t blank = rest.find(' ');
    std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return word;
}

// Plain decimal digits only: no sign, no blanks, no leading "+".
template <typename Integer>
bool ParseDecimal(std::string_view word, Integer* value) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    // stop == end refuses trailing bytes such as "12x", and a value out of range for the type,
    // such as "4294967296" for int32_t, sets an error.
    auto [stop, error] = std::from_chars(word.data(), end, *value);
    return error == std::errc() && stop == end;
}

// A range end as written: decimal with an optional "-" (the writer of a request never sends a
// reversed or negative range, but the format does not forbid one).
bool ParseOffset(std::string_view word, int32_t* value) {
    if (word.starts_with('-')) {
        int64_t magnitude = 0;
        // The bound INT32_MAX + 1 lets "-2147483648" through as INT32_MIN; the magnitude is parsed
        // as int64_t so that it fits before it is checked.
        if (!ParseDecimal(word.substr(1), &magnitude) || magnitude > int64_t{INT32_MAX} + 1) {
            return false;
        }
        *value = int32_t(-magnitude);
        return true;
    }
    return ParseDecimal(word, value);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FormatJudgeRequest(const JudgeRequest& request) {
    std::string line = std::to_string(request.sequence) + " " + char(request.role) + " " +
                       std::to_string(request.range.start) + " " +
                       std::to_string(request.range.end) + " ";
    // Only an empty name writes "-", which hex digits never form, so the parser can tell the two
    // apart.
    if (request.name.empty()) line += "-";
    for (const char c : request.name) {
        // Through uint8_t, so a byte above 0x7F splits into two digits rather than sign bits: 0xE9
        // gives "E9".
        const auto byte = uint8_t(c);
        line += kHexDigits[byte >> 4];
        line += kHexDigits[byte & 0x0F];
    }
    line += "\n";
    return line;
}

std::optional<JudgeRequest> ParseJudgeRequest(std::string_view line) {
    JudgeRequest request;
    std::string_view rest = line;
    if (!ParseDecimal(TakeWord(rest), &request.sequence)) return std::nullopt;
    const std::string_view role = TakeWord(rest);
    if (role.size() != 1) return std::nullopt;
    switch (role[0]) {
        case char(JudgedRole::kBackground):
        case char(JudgedRole::kMusic):
        case char(JudgedRole::kChapterPicture):
        case char(JudgedRole::kChapterSound):
            request.role = JudgedRole(role[0]);
            break;
        default:
            return std::nullopt;
    }
    if (!ParseOffset(TakeWord(rest), &request.range.start)) return std::nullopt;
    if (!ParseOffset(TakeWord(rest), &request.range.end)) return std::nullopt;
    // The name is the whole rest, not a word, so a trailing blank or an extra word fails the hex
    // test below.
    if (rest == "-") return request;
    if (rest.empty() || rest.size() % 2 != 0) return std::nullopt;
    request.name.reserve(rest.size() / 2);
    for (size_t i = 0; i < rest.size(); i += 2) {
        const int high = HexValue(rest[i]);
        const int low = HexValue(rest[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For example "2E" gives 2 << 4 | 14 = 46.
        request.name += char(high << 4 | low);
    }
    return request;
}

std::string FormatJudgeAnswer(const JudgeAnswer& answer) {
    std::string line = std::to_string(answer.sequence) + " ";
    for (const OutcomeWord& entry : kOutcomeWords) {
        if (entry.outcome == answer.outcome) line += entry.word;
    }
    // A 0 x 0 size is not written, and the parser's defaults give 0 x 0 back for a bare "ok".
    if (answer.outcome == JudgeOutcome::kOk && (answer.width != 0 || answer.height != 0)) {
        line += " " + std::to_string(answer.width) + " " + std::to_string(answer.height);
    } else if (answer.outcome != JudgeOutcome::kOk) {
        std::string reason = answer.reason;
        for (char& c : reason) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        // The blank is written even for an empty reason, and the parser then reads an empty
        // reason.
        line += " " + reason;
    }
    line += "\n";
    return line;
}

std::optional<JudgeAnswer> ParseJudgeAnswer(std::string_view line) {
    JudgeAnswer answer;
    std::string_view rest = line;
    if (!ParseDecimal(TakeWord(rest), &answer.sequence)) return std::nullopt;
    const std::string_view word = TakeWord(rest);
    for (const OutcomeWord& entry : kOutcomeWords) {
        if (entry.word != word) continue;
        answer.outcome = entry.outcome;
        if (entry.outcome == JudgeOutcome::kOk) {
            if (rest.empty()) return answer;
            const std::string_view width = TakeWord(rest);
            // Height takes the whole rest, so a third word makes it fail.
            if (!ParseDecimal(width, &answer.width) || !ParseDecimal(rest, &answer.height)) {
                return std::nullopt;
            }
            return answer;
        }
        // The reason is the rest as it stands, blanks included: "3 flawed cut short" gives "cut
        // short".
        answer.reason = std::string(rest);
        return answer;
    }
    return std::nullopt;
}

}  // namespace quire
