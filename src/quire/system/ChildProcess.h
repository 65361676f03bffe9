#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Status.h"

namespace quire {

// One program run by quire: started without a shell (the path is not looked up on PATH), its
// standard streams wired as asked, and never left behind. The child leads a process group of
// its own, and killing it kills that group, so a helper that is a script takes what it started
// with it. Killing gives the group SIGTERM and a moment to clean up, then SIGKILL. Destroying
// a ChildProcess that still runs kills it and waits for it; a signal that ends quire
// (SignalCleanup) kills it too; and the child is killed by the system
// when quire dies any other way (PR_SET_PDEATHSIG). So no path out of a command leaves a
// helper running, or a zombie. The parent's ends of the pipes belong to the caller, who closes
// them.
class ChildProcess {
public:
    // Where a standard stream of the child goes. kNull: /dev/null. kPipe: a pipe whose other
    // end the caller gets (standard input gets a socket, so that writing to a child that has
    // gone never raises SIGPIPE when sent with MSG_NOSIGNAL).
    enum class Stream { kNull, kPipe };
    struct Wiring {
        Stream input = Stream::kNull;
        Stream output = Stream::kNull;
        Stream errors = Stream::kPipe;
        bool nonBlocking = false;  // the caller's ends, for a poll loop
        // The largest file the child may write, in bytes (RLIMIT_FSIZE): a write past it ends
        // the child by SIGXFSZ. 0: no limit beyond quire's own.
        uint64_t fileSizeLimit = 0;
        // "NAME=value" entries set in the child's environment over what quire's holds.
        std::vector<std::string> environment;
    };
    // The caller's ends of the pipes asked for; -1 for the others.
    struct Ends {
        int input = -1;
        int output = -1;
        int errors = -1;
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is program. Fails, naming program, when it cannot be started; *ends is then all -1.
    Status Start(const std::string& program, const std::vector<std::string>& args,
                 const Wiring& wiring, Ends* ends);
    bool running() const { return pid_ > 0; }
    void Kill();
    // Waits for the child's end (retrying on EINTR) and gives its wait status.
    Status Wait(int* waitStatus);
    // Waits at most until deadline; false (the child still running) when it has not ended.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline, int* waitStatus);

    // "exit status 3", "signal 9".
    static std::string EndText(int waitStatus);

private:
    // The child has ended (waitid saw it, not yet reaped): its group goes, then it is reaped.
    // Reaping last keeps its id, and so its group's, from being given to another process.
    void Reap(int* waitStatus);

    std::string program_;
    pid_t pid_ = -1;
    int cleanup_ = -1;  // SignalCleanup handle while the child runs
};

// What a helper run may take: its time, and the size of any file it writes (0: no limit).
struct HelperLimits {
    std::chrono::milliseconds time;
    uint64_t fileBytes = 0;
};

// "30 s", "1.5 s": a time limit as messages give it.
std::string SecondsText(std::chrono::milliseconds time);

// How a RunProgram failed: the helper could not be started, or ended by a signal quire did not
// send (the helper's own fault, whatever it was given); it went over its time or its output
// limit (the input's fault: one that takes too long or makes too much); or it failed otherwise
// (a message and a non-zero exit: the input, most likely).
enum class HelperFailure { kNone, kNotStarted, kAbnormalEnd, kOverTime, kOverSize, kFailed };

// The failure of a picture helper as the command's own error when it was the helper's fault
// (it could not start, or ended abnormally: no picture will fare better), naming the helper;
// Ok when it was the item's, which is then left out.
Status PictureHelperFault(HelperFailure failure, const Status& status);

// Runs program with args and waits for it within limits: a child still running at the time
// limit is killed, one that writes a file past the size limit is ended by the system, and the
// run fails saying which limit it met. Its standard input and output are /dev/null; its
// standard error is collected (the first 64 KiB) into *errorOutput when given; environment
// entries ("NAME=value") are set for it. Ok only when it ran and exited with status 0;
// otherwise the message names the program and the exit status, signal or limit, with what it
// wrote to standard error, and *failure (when given) says which kind of failure it was.
Status RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const HelperLimits& limits, std::string* errorOutput = nullptr,
                  const std::vector<std::string>& environment = {},
                  HelperFailure* failure = nullptr);

}  // namespace quire
