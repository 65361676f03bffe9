#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/Status.h"

namespace quire {

// One program run by quire: started without a shell (the path is not looked up on PATH), its
// standard streams wired as asked, and never left behind: destroying a ChildProcess that still
// runs kills it (SIGKILL) and waits for it, so no path out of a command leaves a child running
// or a zombie. The parent's ends of the pipes belong to the caller, who closes them.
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
    std::string program_;
    pid_t pid_ = -1;
};

// "30 s", "1.5 s": a time limit as messages give it.
std::string SecondsText(std::chrono::milliseconds time);

// Runs program with args and waits for it, at most timeLimit: a child that has not ended by
// then is killed and the run fails, saying so. Its standard input and output are /dev/null;
// its standard error is collected (the first 64 KiB) into *errorOutput when given. Ok only when
// it ran and exited with status 0; otherwise the message names the program and the exit status,
// signal or time limit, with what it wrote to standard error.
Status RunProgram(const std::string& program, const std::vector<std::string>& args,
                  std::chrono::milliseconds timeLimit, std::string* errorOutput = nullptr);

}  // namespace quire
