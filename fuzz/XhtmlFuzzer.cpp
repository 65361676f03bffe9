// One page as `quire import` flattens it: XML or, failing that, HTML, with chapter anchors.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "quire/epub/XhtmlFlattening.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::set<std::string> anchors = {"c1", "c2", "note"};
    quire::FlattenXhtml(std::string_view(reinterpret_cast<const char*>(data), size), anchors);
    return 0;
}
