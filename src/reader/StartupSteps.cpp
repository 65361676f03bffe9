/*
 * Hands each mark to the recorder set, if any; with none, a mark does nothing.
 */
#include "reader/StartupSteps.h"

namespace quire {
namespace {

StartupSteps::Recorder recorder_ = nullptr;

}  // namespace

void StartupSteps::SetRecorder(Recorder recorder) { recorder_ = recorder; }

void StartupSteps::Mark(const char* step) {
    if (recorder_ != nullptr) recorder_(step);
}

}  // namespace quire
