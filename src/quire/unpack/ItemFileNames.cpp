#include "quire/unpack/ItemFileNames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace quire {

namespace {

// Well inside the usual 255-byte limit of a file name, with room for a "-NN" suffix.
constexpr size_t kNameMax = 200;

std::string_view FinalComponent(std::string_view name) {
    size_t separator = name.find_last_of("\\:/");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

// Cuts UTF-8 to at most max bytes without splitting a character.
std::string CutUtf8(std::string text, size_t max) {
    if (text.size() <= max) return text;
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

std::string Safe(std::string_view bookName, BookEncoding encoding) {
    std::string name = BookTextToUtf8(FinalComponent(bookName), encoding);
    for (char& c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/') c = '_';
    }
    if (name.size() > kNameMax) {
        size_t dot = name.rfind('.');
        std::string extension =
            (dot != std::string::npos && name.size() - dot <= 16) ? name.substr(dot) : "";
        name =
            CutUtf8(name.substr(0, name.size() - extension.size()), kNameMax - extension.size()) +
            extension;
    }
    if (name.empty() || name == "." || name == "..") return {};
    return name;
}

}  // namespace

bool ItemFileNames::Taken(const std::string& name) const {
    if (reserved_.count(name) != 0) return true;
    ++lookUps_;
    struct stat info {};
    // Anything there, a dangling link too, or anything that cannot be looked at, is taken.
    return ::lstat((directory_ + "/" + name).c_str(), &info) == 0 || errno != ENOENT;
}

std::string ItemFileNames::Allocate(std::string_view bookName, const std::string& fallback) {
    std::string name = Safe(bookName, encoding_);
    if (name.empty()) name = fallback;
    if (!Taken(name)) return name;
    size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos) dot = name.size();
    auto known = nextNumber_.find(name);
    if (known == nextNumber_.end()) {
        if (nextNumber_.size() >= numbersKept_) nextNumber_.erase(nextNumber_.begin());
        known = nextNumber_.emplace(name, 2).first;
    }
    const std::string stem = name.substr(0, dot);
    const std::string extension = name.substr(dot);
    const int number = FreeNumber(stem, extension, known->second);
    known->second = number + 1;
    return stem + "-" + std::to_string(number) + extension;
}

int ItemFileNames::FreeNumber(const std::string& stem, const std::string& extension,
                              int from) const {
    const auto taken = [&](int number) {
        return Taken(stem + "-" + std::to_string(number) + extension);
    };
    if (!taken(from)) return from;
    // from is taken: step out until a free number, then halve the gap keeping its ends taken
    // and free. A book has far fewer than 2^30 items, so the steps never overflow.
    int low = from;
    int high = from;
    for (int step = 1;; step = std::min(step * 2, 1 << 30)) {
        high = low + step;
        if (!taken(high)) break;
        low = high;
    }
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (taken(middle))
            low = middle;
        else
            high = middle;
    }
    return high;
}

}  // namespace quire
