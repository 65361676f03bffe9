// The manifest reader: any bytes, as a manifest file, give a manifest or a message, never a
// crash; a message names the manifest.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "quire/manifest/Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int fd = ::memfd_create("manifest-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0) std::abort();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
    quire::Manifest manifest;
    quire::Status status = quire::ReadManifest(path, &manifest);
    if (!status.ok() && status.message().rfind(path, 0) != 0) std::abort();
    return 0;
}
