// Test entry for the reader's sound tests: every sound of this process goes to a raw file in a
// private directory (SDL's disk driver, chosen before the first sound), under the offscreen
// platform.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string directory =
        (std::filesystem::temp_directory_path() / "quire-reader-audio-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) return 1;
    const std::string output = directory + "/output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    unlink(output.c_str());
    rmdir(directory.c_str());
    return result;
}
