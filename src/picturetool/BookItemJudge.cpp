#include "picturetool/BookItemJudge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "container/BookNames.h"
#include "container/WorkDirectory.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/MediaPlayer.h"
#include "platform/sound/SoundFormat.h"

namespace quire {

namespace {

JudgeAnswer Answer(const JudgeRequest& request, JudgeOutcome outcome, std::string reason = {}) {
    return JudgeAnswer{request.sequence, outcome, std::move(reason)};
}

// The name of the work file the reader would load the item from: only its extension matters
// to the loader and the player, but the whole rule is the reader's.
std::string WorkNameOf(const JudgeRequest& request) {
    switch (request.role) {
        case JudgedRole::kBackground:
        case JudgedRole::kChapterPicture:
            return WorkDirectory::WorkFileName(PictureWorkName(request.name));
        case JudgedRole::kMusic:
            return WorkDirectory::WorkFileName(MusicWorkName(request.name));
        case JudgedRole::kChapterSound:
            break;
    }
    return ChapterSoundWorkName(request.name);
}

}  // namespace

BookItemJudge::BookItemJudge() = default;

BookItemJudge::~BookItemJudge() {
    player_.reset();
    if (fd_ >= 0) ::close(fd_);
}

Status BookItemJudge::Open(const std::string& bookPath) {
    fd_ = ::open(bookPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return Status::NotFound(bookPath + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        return Status::InvalidArgument(bookPath + ": not a regular file");
    }
    size_ = info.st_size;
    return Status::Ok();
}

int64_t BookItemJudge::HeldLength(const ItemRange& range) const {
    const int64_t end = std::min<int64_t>(range.end, size_);
    return std::max<int64_t>(0, end - range.start);
}

bool BookItemJudge::ReadRange(const ItemRange& range, std::vector<uint8_t>* bytes,
                              std::string* why) const {
    bytes->resize(size_t(HeldLength(range)));
    size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t got = ::pread(fd_, bytes->data() + done, bytes->size() - done,
                                    off_t(range.start) + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            *why = got < 0 ? std::strerror(errno) : "the book is shorter than it was";
            return false;
        }
        done += size_t(got);
    }
    return true;
}

JudgeAnswer BookItemJudge::Judge(const JudgeRequest& request) {
    // The reader's extraction cannot position before the start of the book: it makes no work
    // file at all, and the loader or the player finds none.
    if (request.range.start < 0) {
        return Answer(request, JudgeOutcome::kRefused, "its range starts before the book");
    }
    return IsPictureRole(request.role) ? JudgePicture(request) : JudgeSound(request);
}

JudgeAnswer BookItemJudge::JudgePicture(const JudgeRequest& request) {
    // A picture too large for the loader is refused before it is read, here as there.
    if (const QString problem = PictureSizeProblem(HeldLength(request.range)); !problem.isEmpty()) {
        return Answer(request, JudgeOutcome::kRefused, problem.toStdString());
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRange(request.range, &bytes, &why)) {
        return Answer(request, JudgeOutcome::kUnjudged, "the book cannot be read: " + why);
    }
    const PictureLoadResult loaded = LoadPictureBytes(std::move(bytes), WorkNameOf(request));
    if (!loaded.ok()) return Answer(request, JudgeOutcome::kRefused, loaded.reason.toStdString());
    if (!loaded.flaw.isEmpty()) {
        return Answer(request, JudgeOutcome::kFlawed, loaded.flaw.toStdString());
    }
    JudgeAnswer shown = Answer(request, JudgeOutcome::kOk);
    shown.width = loaded.picture.width();
    shown.height = loaded.picture.height();
    return shown;
}

JudgeAnswer BookItemJudge::JudgeSound(const JudgeRequest& request) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRange(request.range, &bytes, &why)) {
        return Answer(request, JudgeOutcome::kUnjudged, "the book cannot be read: " + why);
    }
    const std::string name = WorkNameOf(request);
    AudioDevice& audio = AudioDevice::instance();
    if (!audio.ensureOpen()) {
        // Without the mixer only the player's own first rule can be applied: the kind of
        // sound, from the content or else the extension.
        if (DetectSoundFormat(bytes, name).type == SoundType::kUnknown) {
            return Answer(request, JudgeOutcome::kRefused, "the kind of sound is not known");
        }
        return Answer(
            request, JudgeOutcome::kUnjudged,
            "its kind is known, but the sound decoder cannot run here: " + audio.failure());
    }
    if (!player_) player_ = std::make_unique<MediaPlayer>();
    player_->setFileName(name);
    try {
        player_->OpenBytes(std::move(bytes));
    } catch (const MediaError& error) {
        return Answer(request, JudgeOutcome::kRefused, error.reason());
    }
    player_->Close();
    return Answer(request, JudgeOutcome::kOk);
}

}  // namespace quire
