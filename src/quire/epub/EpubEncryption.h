#pragma once

#include "runtime/Status.h"

namespace quire {

class EpubArchive;

// Whether an EPUB's files can be read as they are stored. META-INF/encryption.xml lists the
// files an EPUB keeps encrypted, each with its algorithm: a font mangled by one of the two font
// obfuscation schemes is no obstacle (fonts are not carried over), but any other encrypted file
// reads as noise without its key. Ok when nothing else is encrypted (or the list is absent);
// otherwise kUnsupported, naming how many files are encrypted and the first of them.
Status CheckEpubEncryption(const EpubArchive& archive);

}  // namespace quire
