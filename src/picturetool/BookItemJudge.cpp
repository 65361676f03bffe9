#include "picturetool/BookItemJudge.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "container/BookNames.h"
#include "container/WorkDirectory.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/pictures/ShownPictureSizes.h"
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

// The size the reader draws a picture of this role at (one device pixel per pixel); nothing
// when the reader does not draw it.
std::optional<QSize> ShownSize(JudgedRole role, const Picture& picture) {
    if (role == JudgedRole::kBackground) return QSize(kClientWidth, kClientHeight);
    return ChapterPictureSize(picture.width(), picture.height());
}

// Whether the reader can draw a metafile whole at its size within the player's work budget:
// past it the reader stops drawing, with the picture cut off where the budget ran out.
bool DrawsWhole(JudgedRole role, const Picture& picture) {
    if (!picture.isMetafile()) return true;
    const std::optional<QSize> size = ShownSize(role, picture);
    if (!size) return true;
    QImage image(*size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return true;  // too large to make here; the reader cannot either
    image.fill(Qt::transparent);
    QPainter painter(&image);
    return picture.draw(painter, QRectF(QPointF(0, 0), QSizeF(*size)));
}

}  // namespace

BookItemJudge::BookItemJudge() = default;

BookItemJudge::~BookItemJudge() = default;

Status BookItemJudge::Open(const std::string& bookPath) { return book_.Open(bookPath); }

int64_t BookItemJudge::HeldLength(const ItemRange& range) const {
    const int64_t end = std::min<int64_t>(range.end, book_.size());
    return std::max<int64_t>(0, end - range.start);
}

Result<std::vector<uint8_t>> BookItemJudge::ReadRange(const ItemRange& range) const {
    std::vector<uint8_t> bytes(size_t(HeldLength(range)));
    if (Status s = book_.ReadAt(range.start, bytes.data(), bytes.size()); !s.ok()) return s;
    return bytes;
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
    Result<std::vector<uint8_t>> bytes = ReadRange(request.range);
    if (!bytes.ok()) {
        return Answer(request, JudgeOutcome::kUnjudged,
                      "the book cannot be read: " + bytes.status().message());
    }
    const PictureLoadResult loaded =
        LoadPictureBytes(std::move(bytes).value(), WorkNameOf(request));
    if (!loaded.ok()) return Answer(request, JudgeOutcome::kRefused, loaded.reason.toStdString());
    if (!DrawsWhole(request.role, loaded.picture)) {
        return Answer(request, JudgeOutcome::kRefused,
                      "drawing it takes more work than the reader allows a picture, so the reader "
                      "would show only part of it");
    }
    if (!loaded.flaw.isEmpty()) {
        return Answer(request, JudgeOutcome::kFlawed, loaded.flaw.toStdString());
    }
    JudgeAnswer shown = Answer(request, JudgeOutcome::kOk);
    shown.width = loaded.picture.width();
    shown.height = loaded.picture.height();
    return shown;
}

JudgeAnswer BookItemJudge::JudgeSound(const JudgeRequest& request) {
    Result<std::vector<uint8_t>> read = ReadRange(request.range);
    if (!read.ok()) {
        return Answer(request, JudgeOutcome::kUnjudged,
                      "the book cannot be read: " + read.status().message());
    }
    std::vector<uint8_t> bytes = std::move(read).value();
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
