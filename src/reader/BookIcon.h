#pragma once

#include <QIcon>

namespace quire {

// The reader's window icon, decoded from the XPM compiled into the program. Decoding the
// array itself needs no image reader, so start-up looks for no image-format or icon-engine
// plugins for it (as loading the same picture from a file or resource would). A 32 x 32
// picture, made anew at each call (a kept one would outlive the application); GUI thread only.
class BookIcon {
public:
    static QIcon Get();
};

}  // namespace quire
