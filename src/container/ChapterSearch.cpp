/*
 * Builds a new finder on each call, so the needle is prepared again every time.
 */
#include "container/ChapterSearch.h"

#include "container/AsciiFoldFinder.h"

namespace quire {

int64_t FindAsciiFold(std::string_view haystack, std::string_view needle, size_t from) {
    return AsciiFoldFinder(needle).Find(haystack, from);
}

}  // namespace quire
