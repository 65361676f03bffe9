// The lines between `quire` and `quire-picture judge`: any bytes, taken as one line, parse as a
// request, an answer or neither, never crash; whatever parses is written back to a line that
// parses to the same request or answer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "container/JudgeProtocol.h"

namespace {

std::string_view WithoutLineEnd(std::string_view line) {
    return line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (std::optional<quire::JudgeRequest> request = quire::ParseJudgeRequest(line)) {
        const std::string again = quire::FormatJudgeRequest(*request);
        if (quire::ParseJudgeRequest(WithoutLineEnd(again)) != request) std::abort();
    }
    if (std::optional<quire::JudgeAnswer> answer = quire::ParseJudgeAnswer(line)) {
        const std::string again = quire::FormatJudgeAnswer(*answer);
        std::optional<quire::JudgeAnswer> reparsed = quire::ParseJudgeAnswer(WithoutLineEnd(again));
        // A reason's line ends become blanks on the way out; everything else survives.
        if (!reparsed || reparsed->sequence != answer->sequence ||
            reparsed->outcome != answer->outcome || reparsed->width != answer->width ||
            reparsed->height != answer->height ||
            reparsed->reason.size() != answer->reason.size()) {
            std::abort();
        }
    }
    return 0;
}
