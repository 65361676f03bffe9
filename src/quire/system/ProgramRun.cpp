/*
 * Runs a helper program with posix_spawn. Its standard output goes to /dev/null and its standard
 * error into a pipe, which is read to its end before waiting. The wait status then becomes a
 * Status carrying the trimmed error text. CompanionProgram and FindOnPath locate helpers beside
 * the running executable or on PATH.
 */
#include "quire/system/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

#ifndef QUIRE_READER_DIR_FROM_BIN
#define QUIRE_READER_DIR_FROM_BIN "../libexec/quire"
#endif

namespace quire {

namespace {

// The cap on the error text kept; bytes beyond it are still read, then dropped.
constexpr size_t kErrorOutputKeep = size_t{64} * 1024;

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Reads the child's standard error to its end, keeping the first kErrorOutputKeep bytes, so a
// chatty child never blocks on a full pipe.
std::string DrainPipe(int fd) {
    std::string kept;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; zero (end of file) or an error stops the
        // loop.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (kept.size() < kErrorOutputKeep) {
            // Appends only what fits, so kept never grows past kErrorOutputKeep.
            kept.append(buffer, std::min(size_t(got), kErrorOutputKeep - kept.size()));
        }
    }
    return kept;
}

}  // namespace

Status RunProgram(const std::string& program, const std::vector<std::string>& args,
                  std::string* errorOutput) {
    // words owns the strings that argv points into, so it must outlive the spawn; argv[0] is the
    // program path and the list ends with nullptr.
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Both ends close on exec; the child gets the write end only through the dup2 action onto
    // descriptor 2, which posix_spawn leaves open across exec.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return Status::IoError(program + ": no pipe: " + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t child = 0;
    int spawnError =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawnError != 0) {
        ::close(pipeFds[0]);
        return Status::NotFound(program + ": cannot be started: " + std::strerror(spawnError));
    }
    // Reading before waitpid matters: a child that filled the pipe would block forever while the
    // parent waited for it to exit.
    std::string collected = DrainPipe(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return Status::IoError(program + ": " + std::strerror(errno));
    }
    if (errorOutput) *errorOutput = collected;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
    // Yields, for example, "exit status 3" or "signal 9".
    std::string how = WIFEXITED(status)     ? "exit status " + std::to_string(WEXITSTATUS(status))
                      : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                            : "an unknown end";
    // Trailing line ends are trimmed, so "bad\n" becomes "... failed (exit status 1): bad".
    while (!collected.empty() && (collected.back() == '\n' || collected.back() == '\r')) {
        collected.pop_back();
    }
    return Status::IoError(program + " failed (" + how + ")" +
                           (collected.empty() ? std::string() : ": " + collected));
}

std::string CompanionProgram(const std::string& name) {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // When the executable's own path cannot be read, the bare name is returned.
    if (length <= 0) return name;
    std::string self(buffer, size_t(length));
    size_t slash = self.rfind('/');
    std::string directory = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    std::string beside = directory + "/" + name;
    std::string installed = directory + "/" + QUIRE_READER_DIR_FROM_BIN + "/" + name;
    if (!IsExecutableFile(beside) && IsExecutableFile(installed)) return installed;
    return beside;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= also tries an empty last entry as "."; the loop ends once start passes the size.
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
