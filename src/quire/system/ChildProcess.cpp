#include "quire/system/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace quire {

namespace {

constexpr size_t kErrorOutputKeep = size_t{64} * 1024;

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return int(std::clamp<int64_t>(left.count() + 1, 0, int64_t{3600} * 1000));
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (running()) {
        Kill();
        int ignored = 0;
        Wait(&ignored).IgnoreError();  // nothing is left to tell: the child is killed
    }
}

Status ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                           const Wiring& wiring, Ends* ends) {
    *ends = Ends{};
    program_ = program;
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* pair : {input, output, errors}) {
            CloseFd(pair[0]);
            CloseFd(pair[1]);
        }
    };
    if ((wiring.input == Stream::kPipe &&
         ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) ||
        (wiring.output == Stream::kPipe && ::pipe2(output, O_CLOEXEC) != 0) ||
        (wiring.errors == Stream::kPipe && ::pipe2(errors, O_CLOEXEC) != 0)) {
        const std::string why = std::strerror(errno);
        closeAll();
        return Status::IoError(program + ": no pipe to it: " + why);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int childEnds[3] = {input[1], output[1], errors[1]};
    for (int target = 0; target < 3; ++target) {
        if (childEnds[target] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, childEnds[target], target);
        } else {
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                             target == 0 ? O_RDONLY : O_WRONLY, 0);
        }
    }
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawnError =
        ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CloseFd(input[1]);
    CloseFd(output[1]);
    CloseFd(errors[1]);
    if (spawnError != 0) {
        pid_ = -1;
        closeAll();
        return Status::NotFound(program + ": cannot be started: " + std::strerror(spawnError));
    }
    *ends = Ends{input[0], output[0], errors[0]};
    if (wiring.nonBlocking) {
        for (int fd : {ends->input, ends->output, ends->errors}) {
            if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    return Status::Ok();
}

void ChildProcess::Kill() {
    if (running()) ::kill(pid_, SIGKILL);
}

Status ChildProcess::Wait(int* waitStatus) {
    while (::waitpid(pid_, waitStatus, 0) < 0) {
        if (errno != EINTR) {
            pid_ = -1;
            return Status::IoError(program_ + ": " + std::strerror(errno));
        }
    }
    pid_ = -1;
    return Status::Ok();
}

bool ChildProcess::WaitUntil(std::chrono::steady_clock::time_point deadline, int* waitStatus) {
    // A child that has closed its output may still run; it is looked at every few milliseconds
    // (no signal handler is taken over for SIGCHLD).
    for (;;) {
        const pid_t ended = ::waitpid(pid_, waitStatus, WNOHANG);
        if (ended == pid_ || (ended < 0 && errno != EINTR)) {
            pid_ = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ChildProcess::EndText(int waitStatus) {
    if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
    return "an unknown end";
}

std::string SecondsText(std::chrono::milliseconds time) {
    const int64_t tenths = time.count() / 100;
    return std::to_string(tenths / 10) +
           (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

Status RunProgram(const std::string& program, const std::vector<std::string>& args,
                  std::chrono::milliseconds timeLimit, std::string* errorOutput) {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    ChildProcess child;
    ChildProcess::Ends ends;
    if (Status s = child.Start(program, args, ChildProcess::Wiring{}, &ends); !s.ok()) return s;
    // Standard error is read to its end, keeping the first kErrorOutputKeep bytes, so a chatty
    // child never blocks on a full pipe.
    std::string collected;
    bool overTime = false;
    while (ends.errors >= 0) {
        pollfd fd{ends.errors, POLLIN, 0};
        const int ready = ::poll(&fd, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            overTime = true;
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(ends.errors, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (collected.size() < kErrorOutputKeep) {
            collected.append(buffer, std::min(size_t(got), kErrorOutputKeep - collected.size()));
        }
    }
    CloseFd(ends.errors);
    int status = 0;
    if (!overTime && !child.WaitUntil(deadline, &status)) overTime = true;
    if (overTime) {
        child.Kill();
        if (Status s = child.Wait(&status); !s.ok()) return s;
    }
    if (errorOutput) *errorOutput = collected;
    if (!overTime && WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
    while (!collected.empty() && (collected.back() == '\n' || collected.back() == '\r')) {
        collected.pop_back();
    }
    const std::string how = overTime
                                ? "stopped after " + SecondsText(timeLimit) + ", its time limit"
                                : ChildProcess::EndText(status);
    return Status::IoError(program + " failed (" + how + ")" +
                           (collected.empty() ? std::string() : ": " + collected));
}

}  // namespace quire
