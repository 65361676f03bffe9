#pragma once

#include <string>
#include <string_view>

namespace quire {

// What a label shows of its caption, which screen readers are given as its name: "&" marks the
// next character as the label's mnemonic and is not shown ("&&" shows one "&"); a last lone
// "&" shows nothing. UTF-16, as both readers' labels hold their captions.
std::u16string LabelShownText(std::u16string_view caption);

}  // namespace quire
