#include "container/ItemName.h"

#include "runtime/ShortString.h"

namespace quire {

namespace {

// A work-file name keeps the first four characters of the extension, the "." included.
constexpr size_t kWorkExtensionMax = 4;
constexpr std::string_view kWorkNameStem = "chapter";

}  // namespace

bool IsPresent(std::string_view name) { return name.find('.') != std::string_view::npos; }

std::string FinalPathComponent(std::string_view name) {
    size_t separator = name.find_last_of("\\:");
    return std::string(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

std::string NameExtension(std::string_view name) {
    std::string component = FinalPathComponent(name);
    size_t dot = component.rfind('.');
    return dot == std::string::npos ? std::string() : component.substr(dot);
}

std::string PictureWorkName(std::string_view pictureName) {
    return std::string(kWorkNameStem) + NameExtension(pictureName).substr(0, kWorkExtensionMax);
}

std::string MusicWorkName(std::string_view musicName) {
    return std::string(kWorkNameStem) +
           AsciiUpper(NameExtension(musicName).substr(0, kWorkExtensionMax));
}

std::string SafeWorkFileName(std::string_view finalComponent) {
    if (finalComponent.empty() || finalComponent == "." || finalComponent == "..") return "_";
    std::string safe(finalComponent);
    for (char& c : safe) {
        if (c == '/' || c == '\0') c = '_';
    }
    return safe;
}

}  // namespace quire
