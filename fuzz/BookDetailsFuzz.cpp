// The details block in front of a book's contents: any bytes, taken as what lies in front of
// the contents block, give no block, damaged details with a reason, or details that the writer
// accepts and that encode to a block which reads back the same. Never a read outside them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "container/BookDetails.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view tail(reinterpret_cast<const char*>(data), size);
    const quire::DetailsReading reading = quire::ParseBookDetails(tail);
    using State = quire::DetailsReading::State;
    if (reading.state == State::kIgnored && reading.problem.empty()) std::abort();
    if (reading.state != State::kRead) return 0;
    if (reading.blockSize < quire::kDetailsFooterSize || size_t(reading.blockSize) > size) {
        std::abort();
    }
    if (!quire::CheckBookDetails(reading.details).empty()) std::abort();
    const std::string again = quire::EncodeBookDetails(reading.details);
    const quire::DetailsReading reread = quire::ParseBookDetails(again);
    if (reading.details.empty() ? !again.empty() : reread.details != reading.details) {
        std::abort();
    }
    return 0;
}
