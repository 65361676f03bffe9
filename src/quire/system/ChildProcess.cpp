/*
 * Starts helper programs with fork and execve and makes sure each ends with its whole process
 * group and is reaped. Start prepares argv and the environment before forking, gives the child its
 * own group and its streams, and learns of a failed exec through a close-on-exec pipe. While the
 * child runs, pid_ is registered with SignalCleanup so a fatal signal ends its group. Waiting sees
 * the end with WNOWAIT and Reap then kills the group before reaping, keeping the group id from
 * reuse.
 */
#include "quire/system/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>
#include <utility>

#include "container/SignalCleanup.h"

extern char** environ;

namespace quire {

namespace {

constexpr size_t kErrorOutputKeep = size_t{64} * 1024;

// Setting fd to -1 lets closeAll run over pairs whose ends were partly closed already without
// closing any descriptor twice.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Ends the child's process group: SIGTERM first, so that a helper with clean-ups of its own
// (quire-picture removes its runtime directory) makes them, then, once the child has ended or
// after a short grace, SIGKILL for whatever is left. The child is not reaped, so its id, and
// its group's, stay its own. Only system calls: a signal handler calls this.
void EndGroup(pid_t pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    // WNOWAIT leaves the ended child unreaped; with WNOHANG and nothing to report, si_pid stays 0
    // from the zeroed info. Signalling pid as well as -pid reaches a child that has not yet made
    // its own group.
    for (int waited = 0; waited < 40; ++waited) {  // 200 ms
        siginfo_t info{};
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid == pid) {
            break;
        }
        const struct timespec pause { 0, 5'000'000 };
        ::nanosleep(&pause, nullptr);
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

// pid_ is read through the pointer when the signal arrives, so once Reap has set it to -1,
// EndGroup returns at once.
void EndGroupOnSignal(const void* process) { EndGroup(*static_cast<const pid_t*>(process)); }

// Shifting by 20 truncates: 1.5 MiB reads as "1 MiB".
std::string MebibytesText(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // One millisecond is added because duration_cast truncates and poll would otherwise wake just
    // before the deadline: 2.4 ms left gives 2, then 3. The result lies between 0, for a deadline
    // passed, and one hour.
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
    int execError[2] = {-1, -1};  // the child's errno when exec fails; closed by a good exec
    auto closeAll = [&] {
        for (int* pair : {input, output, errors, execError}) {
            CloseFd(pair[0]);
            CloseFd(pair[1]);
        }
    };
    // Every descriptor is close-on-exec, so the child keeps only the copies dup2 puts on
    // descriptors 0 to 2, which do not carry the flag.
    if ((wiring.input == Stream::kPipe &&
         ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) ||
        (wiring.output == Stream::kPipe && ::pipe2(output, O_CLOEXEC) != 0) ||
        (wiring.errors == Stream::kPipe && ::pipe2(errors, O_CLOEXEC) != 0) ||
        ::pipe2(execError, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        closeAll();
        return Status::IoError(program + ": no pipe to it: " + why);
    }
    // Everything the child needs is made before the fork: between fork and exec it only makes
    // system calls.
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The given entries come first; an inherited entry is added only when none of them starts with
    // its "NAME=": with LANG=C given, an inherited LANG=en_US.UTF-8 is dropped and HOME=/home/x
    // kept. Only the given entries are searched, so inherited ones never shadow each other.
    std::vector<std::string> settings = wiring.environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view inherited(*entry);
        const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
        const bool replaced = std::any_of(
            settings.begin(), settings.begin() + std::ptrdiff_t(wiring.environment.size()),
            [&](const std::string& set) { return std::string_view(set).starts_with(name); });
        if (!replaced) settings.emplace_back(inherited);
    }
    std::vector<char*> envp;
    envp.reserve(settings.size() + 1);
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    const int childEnds[3] = {input[1], output[1], errors[1]};
    const pid_t parent = ::getpid();

    // Held from the fork until the clean-up is registered: a signal that ends quire then kills
    // the child, and none reaches the child before its handlers are the default ones again.
    const SignalCleanup::Hold hold;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // quire ended before the line above
        if (wiring.fileSizeLimit > 0) {
            const struct rlimit size { rlim_t(wiring.fileSizeLimit), rlim_t(wiring.fileSizeLimit) };
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        for (int target = 0; target < 3; ++target) {
            int from = childEnds[target];
            // A stream not piped reads from or writes to /dev/null; any failure here ends the
            // child with 127.
            if (from < 0) from = ::open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
            if (from < 0 || ::dup2(from, target) < 0) ::_exit(127);
        }
        // Caught signals go back to their default action before the mask is cleared, so a signal
        // held since the fork acts on the child by default instead of running quire's handler in
        // it; ignored signals stay ignored, as execve keeps them.
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction old {};
            if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN &&
                old.sa_handler != SIG_DFL) {
                struct sigaction standard {};
                standard.sa_handler = SIG_DFL;
                ::sigaction(signal, &standard, nullptr);
            }
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        // errno is saved before write can change it, and the parent reads it as the reason exec
        // failed; _exit keeps quire's exit handlers from running in the child.
        const int why = errno;
        [[maybe_unused]] const ssize_t told = ::write(execError[1], &why, sizeof why);
        ::_exit(127);
    }
    const int forkError = errno;
    CloseFd(input[1]);
    CloseFd(output[1]);
    CloseFd(errors[1]);
    // The parent's copy of the write end must be closed before the read below, or that read would
    // never see end of file after a successful exec.
    CloseFd(execError[1]);
    if (pid < 0) {
        closeAll();
        return Status::IoError(program + ": cannot be started: " + std::strerror(forkError));
    }
    ::setpgid(pid, pid);  // as the child does: whichever comes first
    pid_ = pid;
    // Registered inside the Hold, so no fatal signal can find a started child without its
    // clean-up.
    cleanup_ = SignalCleanup::Add(EndGroupOnSignal, &pid_);
    int childErrno = 0;
    ssize_t got;
    while ((got = ::read(execError[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
    }
    CloseFd(execError[0]);
    // A read of 0 means execve succeeded and its close-on-exec closed the write end; bytes read
    // mean the child sent its errno and exited with 127, and Wait reaps it before the failure is
    // returned.
    if (got > 0) {
        int ignored = 0;
        Wait(&ignored).IgnoreError();
        closeAll();
        return Status::NotFound(program + ": cannot be started: " + std::strerror(childErrno));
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
    if (running()) EndGroup(pid_);
}

void ChildProcess::Reap(int* waitStatus) {
    ::kill(-pid_, SIGKILL);  // whatever the child left running in its group
    while (::waitpid(pid_, waitStatus, 0) < 0 && errno == EINTR) {
    }
    SignalCleanup::Drop(std::exchange(cleanup_, -1));
    pid_ = -1;
}

Status ChildProcess::Wait(int* waitStatus) {
    siginfo_t info{};
    // WNOWAIT waits for the end without reaping, leaving Reap to kill the group first. On any
    // error but EINTR the child is given up as not running, and *waitStatus is not written.
    while (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) {
            const std::string why = std::strerror(errno);
            SignalCleanup::Drop(std::exchange(cleanup_, -1));
            pid_ = -1;
            return Status::IoError(program_ + ": " + why);
        }
    }
    Reap(waitStatus);
    return Status::Ok();
}

bool ChildProcess::WaitUntil(std::chrono::steady_clock::time_point deadline, int* waitStatus) {
    // A child that has closed its output may still run; it is looked at every few milliseconds
    // (no signal handler is taken over for SIGCHLD).
    for (;;) {
        siginfo_t info{};
        const int seen = ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        if (seen == 0 && info.si_pid == pid_) {
            Reap(waitStatus);
            return true;
        }
        // On an error the child is given up as in Wait and true is returned with *waitStatus
        // unwritten.
        if (seen < 0 && errno != EINTR) {
            SignalCleanup::Drop(std::exchange(cleanup_, -1));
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
    // Cut to tenths, not rounded: 1500 ms and 1550 ms both give "1.5 s", and 30000 ms gives "30 s"
    // with no ".0".
    const int64_t tenths = time.count() / 100;
    return std::to_string(tenths / 10) +
           (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

Status PictureHelperFault(HelperFailure failure, const Status& status) {
    if (failure != HelperFailure::kNotStarted && failure != HelperFailure::kAbnormalEnd) {
        return Status::Ok();
    }
    return Status::IoError("the picture helper failed, so no picture can be converted: " +
                           status.message());
}

Status RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const HelperLimits& limits, std::string* errorOutput,
                  const std::vector<std::string>& environment, HelperFailure* failure) {
    HelperFailure ignoredFailure;
    // kind refers to *failure or to a local, so the code below sets it without checking for null.
    HelperFailure& kind = failure ? *failure : ignoredFailure;
    kind = HelperFailure::kNone;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    ChildProcess child;
    ChildProcess::Ends ends;
    ChildProcess::Wiring wiring;
    wiring.fileSizeLimit = limits.fileBytes;
    wiring.environment = environment;
    if (Status s = child.Start(program, args, wiring, &ends); !s.ok()) {
        kind = HelperFailure::kNotStarted;
        return s;
    }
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
        // The rest is read and dropped: with 65000 bytes kept, a 4096-byte read adds only 536.
        if (collected.size() < kErrorOutputKeep) {
            collected.append(buffer, std::min(size_t(got), kErrorOutputKeep - collected.size()));
        }
    }
    CloseFd(ends.errors);
    int status = 0;
    // A child may close standard error and still run, so its end is awaited until the same
    // deadline.
    if (!overTime && !child.WaitUntil(deadline, &status)) overTime = true;
    if (overTime) {
        child.Kill();
        if (Status s = child.Wait(&status); !s.ok()) return s;
    }
    // The caller gets the output before trailing line ends are trimmed for the message.
    if (errorOutput) *errorOutput = collected;
    if (!overTime && WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
    while (!collected.empty() && (collected.back() == '\n' || collected.back() == '\r')) {
        collected.pop_back();
    }
    const bool overSize =
        limits.fileBytes > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
    // Over time is tested first: the signals Kill sent would otherwise make the run look like an
    // abnormal end.
    kind = overTime              ? HelperFailure::kOverTime
           : overSize            ? HelperFailure::kOverSize
           : WIFSIGNALED(status) ? HelperFailure::kAbnormalEnd
                                 : HelperFailure::kFailed;
    const std::string how = overTime
                                ? "stopped after " + SecondsText(limits.time) + ", its time limit"
                            : overSize ? "stopped when it wrote more than " +
                                             MebibytesText(limits.fileBytes) + ", its output limit"
                                       : ChildProcess::EndText(status);
    return Status::IoError(program + " failed (" + how + ")" +
                           (collected.empty() ? std::string() : ": " + collected));
}

}  // namespace quire
