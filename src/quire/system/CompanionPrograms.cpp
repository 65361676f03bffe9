/*
 * Finds the programs that come with quire. The running tool's path is taken from an override set
 * by SetToolProgram, or else from /proc/self/exe. Companions are looked for in that tool's
 * directory, then under QUIRE_READER_DIR_FROM_BIN relative to it. FindCompanionProgram and
 * ChooseProgram narrow the result to an executable file or empty, and FindOnPath searches PATH
 * instead. The override is process-wide state, so SetToolProgram must run before any lookup that
 * should see it.
 */
#include "quire/system/CompanionPrograms.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#ifndef QUIRE_READER_DIR_FROM_BIN
#define QUIRE_READER_DIR_FROM_BIN "../libexec/quire"
#endif

namespace quire {

namespace {

// A function-local static exists before its first use whatever the order of static initialisation;
// empty means no program was named.
std::string& GivenToolProgram() {
    static std::string path;
    return path;
}

}  // namespace

std::string ToolProgram() {
    if (!GivenToolProgram().empty()) return GivenToolProgram();
    char buffer[4096];
    // readlink does not add a terminator, so exactly length bytes are taken; on failure the result
    // is empty and CompanionProgram falls back to the bare name.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

void SetToolProgram(const std::string& path) { GivenToolProgram() = path; }

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string CompanionProgram(const std::string& name) {
    const std::string self = ToolProgram();
    if (self.empty()) return name;
    size_t slash = self.rfind('/');
    // A path with no slash is taken as lying in the current directory.
    std::string directory = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    std::string beside = directory + "/" + name;
    std::string installed = directory + "/" + QUIRE_READER_DIR_FROM_BIN + "/" + name;
    // For /opt/q/bin/quire this tries /opt/q/bin/quire-reader, then
    // /opt/q/bin/../libexec/quire/quire-reader. The path beside the tool wins when it is
    // executable, or when neither is.
    if (!IsExecutableFile(beside) && IsExecutableFile(installed)) return installed;
    return beside;
}

std::string FindCompanionProgram(const std::string& name) {
    std::string program = CompanionProgram(name);
    return IsExecutableFile(program) ? program : std::string();
}

std::string ChooseProgram(const std::string& given, const std::string& name) {
    const std::string program = given.empty() ? CompanionProgram(name) : given;
    return IsExecutableFile(program) ? program : std::string();
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // Using <= also tries the empty entry after a trailing colon. So "a:" searches "a" and then
    // "."; the loop ends when start reaches size + 1.
    while (start <= directories.size()) {
        size_t colon = directories.find(':', start);
        if (colon == std::string::npos) colon = directories.size();
        std::string directory = directories.substr(start, colon - start);
        if (directory.empty()) directory = ".";
        std::string candidate = directory + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        start = colon + 1;
    }
    return {};
}

}  // namespace quire
