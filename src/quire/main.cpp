#include <iostream>
#include <string>
#include <vector>

#include "quire/QuireTool.h"

namespace quire {

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunQuireTool(args, std::cout, std::cerr);
}

}  // namespace quire

int main(int argc, char** argv) { return quire::main(argc, argv); }
