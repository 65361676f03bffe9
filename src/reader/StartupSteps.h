#pragma once

namespace quire {

// Named marks on the reader's way from process start to its first painted menu, for the
// start-up benchmark (bench/ReaderStepsProbe.cpp), which installs a recorder and times each
// mark. Without a recorder a mark costs one test of a pointer. Marks are made on the main
// thread only; a step's name is a string literal that outlives the call.
class StartupSteps {
public:
    using Recorder = void (*)(const char* step);
    static void SetRecorder(Recorder recorder);
    static void Mark(const char* step);
};

}  // namespace quire
