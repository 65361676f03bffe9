#pragma once

#include <functional>
#include <thread>

namespace quire {

// Loads the system's font configuration (fontconfig's files and caches, about 3.5 ms of
// processor time here) on a thread of its own while the toolkit starts, so that the window's
// first font costs the rest of its lookup only. The toolkit loads the same configuration on
// first use; fontconfig keeps whichever load ends first, so a late warm-up only wastes its own
// work. Start it once the environment is final (fontconfig reads it) and join it before the
// first font is used, which also keeps the two loads from running at once.
class FontConfigWarmUp {
public:
    // `then` runs on the same thread once the configuration is loaded (none: nothing more).
    explicit FontConfigWarmUp(std::function<void()> then = {});
    ~FontConfigWarmUp() { Join(); }
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void Join();

private:
    std::thread thread_;
};

}  // namespace quire
