// Test entry for the disk-audio suite: every sound of this process goes to a raw file in a
// private directory, chosen before anything opens the audio output (SDL reads both variables
// when the output opens, at the first sound). The driver writes in real time, as a sound
// card would play.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string directory =
        (std::filesystem::temp_directory_path() / "quire-disk-audio-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) return 1;
    const std::string output = directory + "/output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    unlink(output.c_str());
    rmdir(directory.c_str());
    return result;
}
