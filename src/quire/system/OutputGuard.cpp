#include "quire/system/OutputGuard.h"

#include <sys/stat.h>

#include "quire/system/CompanionPrograms.h"

namespace quire {

Status CheckOutputIsNoInput(const std::string& output, const std::vector<InputFile>& inputs) {
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0) return Status::Ok();  // a new file is no input
    std::vector<InputFile> all = inputs;
    const size_t self = all.size();  // named without its path: the user ran it
    const std::string tool = ToolProgram();
    all.push_back({"the quire program itself", tool.empty() ? "/proc/self/exe" : tool});
    // The programs that come with quire and that it runs are as much a part of it.
    for (const char* companion : {kReaderProgram, kPictureProgram, kEpubProgram})
        all.push_back({std::string("the program ") + companion + " that comes with quire",
                       CompanionProgram(companion)});
    for (size_t i = 0; i < all.size(); ++i) {
        const InputFile& input = all[i];
        struct stat in {};
        if (::stat(input.path.c_str(), &in) != 0) continue;
        if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
            std::string which = input.label;
            if (i != self) which += " (" + input.path + ")";
            return Status::InvalidArgument("-o " + output + " names " + which +
                                           ": writing the book there would destroy it; choose "
                                           "another output");
        }
    }
    return Status::Ok();
}

}  // namespace quire
