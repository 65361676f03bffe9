#include "reader/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>

#include <system_error>

#include "reader/ShutdownSignals.h"

namespace quire {

FontConfigWarmUp::FontConfigWarmUp(std::function<void()> then) {
    WithShutdownSignalsBlocked([this, &then] {
        try {
            thread_ = std::thread([then = std::move(then)] {
                pthread_setname_np(pthread_self(), "font config");
                FcInit();
                if (then) then();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the toolkit loads the configuration itself, as without us.
        }
    });
}

void FontConfigWarmUp::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace quire
