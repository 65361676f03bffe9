/*
 * Reads a picture file, checks its size, and picks a decoder by its first bytes or, failing that,
 * by its extension. Metafiles go to WmfDocument, PNG, JPEG and GIF go to Qt, and everything else
 * goes to BitmapDecoder. Every failure passes through Failure, which fills both the full sentence
 * and the bare reason. A picture that loads only in part still succeeds, with its flaw set.
 */
#include "platform/pictures/PictureLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <vector>

#include "platform/pictures/BitmapDecoder.h"
#include "platform/pictures/metafile/WmfDocument.h"

namespace quire {
namespace {

enum class Kind { kBitmap, kMetafile, kPng, kJpeg, kGif, kUnknown };

bool StartsWith(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> prefix) {
    // A prefix longer than the data never matches.
    if (bytes.size() < prefix.size()) return false;
    size_t i = 0;
    for (const uint8_t byte : prefix)
        if (bytes[i++] != byte) return false;
    return true;
}

// The kind the first bytes plainly show; kUnknown when none matches.
Kind SniffKind(const std::vector<uint8_t>& bytes) {
    // When two checks could match the same bytes, the earlier kind in this order wins.
    if (BitmapDecoder::LooksLikeBitmapFile(bytes)) return Kind::kBitmap;
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Kind::kPng;
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return Kind::kJpeg;
    if (StartsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) ||
        StartsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'}))
        return Kind::kGif;
    if (WmfDocument::LooksLikeMetafile(bytes)) return Kind::kMetafile;
    return Kind::kUnknown;
}

PictureLoadResult Failure(const QString& path, const QString& reason) {
    PictureLoadResult result;
    // For example, path a.wmf with reason "the file is empty" gives: The picture "a.wmf" cannot be
    // shown: the file is empty.
    result.error = QStringLiteral("The picture \"%1\" cannot be shown: %2.").arg(path, reason);
    result.reason = reason;
    return result;
}

PictureLoadResult FromStatus(const QString& path, const Status& status) {
    return Failure(path, QString::fromStdString(status.message()));
}

PictureLoadResult LoadWithQt(const QString& path, const std::vector<uint8_t>& bytes,
                             const char* format) {
    QImage image;
    // The format names the decoder, so Qt does not guess; a null image after a reported success
    // counts as a failure too.
    if (!image.loadFromData(bytes.data(), qsizetype(bytes.size()), format) || image.isNull())
        return Failure(
            path, QStringLiteral("the %1 data cannot be decoded").arg(QString::fromLatin1(format)));
    // One pixel format for every bitmap, so fitting and drawing need no other case.
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                          : QImage::Format_RGB32);
    PictureLoadResult result;
    result.picture = Picture::FromBitmap(std::move(image));
    return result;
}

}  // namespace

QString PictureSizeProblem(qint64 size) {
    if (size == 0) return QStringLiteral("the file is empty");
    if (size > kMaxPictureFileBytes) return QStringLiteral("the file is larger than 256 MiB");
    return {};
}

PictureLoadResult LoadPicture(const std::string& path) {
    const QString name = QString::fromStdString(path);
    QFile file(name);
    // Checked first so that a missing file gets its own reason rather than an open error.
    if (!QFileInfo::exists(name)) return Failure(name, QStringLiteral("the file does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        return Failure(name,
                       QStringLiteral("the file cannot be opened (%1)").arg(file.errorString()));
    const qint64 size = file.size();
    // The size is checked before the buffer is allocated, so an oversized file is never read into
    // memory.
    if (const QString problem = PictureSizeProblem(size); !problem.isEmpty())
        return Failure(name, problem);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read is an error rather than a picture built from the zero bytes the vector was
    // filled with.
    if (file.read(reinterpret_cast<char*>(bytes.data()), size) != size)
        return Failure(name,
                       QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    return LoadPictureBytes(std::move(bytes), path);
}

PictureLoadResult LoadPictureBytes(std::vector<uint8_t> bytes, const std::string& fileName) {
    const QString name = QString::fromStdString(fileName);
    // Checked again because bytes can reach here without going through LoadPicture.
    if (const QString problem = PictureSizeProblem(qint64(bytes.size())); !problem.isEmpty())
        return Failure(name, problem);

    // The content decides when it plainly is a known kind; the extension only otherwise,
    // as the old loader chose: ".WMF" in any letter case a metafile, anything else a bitmap.
    Kind kind = SniffKind(bytes);
    // For example, unrecognised bytes named PIC.WMF load as a metafile, while the same bytes named
    // pic.dat go to BitmapDecoder, which may reject them.
    if (kind == Kind::kUnknown)
        kind = QFileInfo(name).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0
                   ? Kind::kMetafile
                   : Kind::kBitmap;

    switch (kind) {
        case Kind::kMetafile: {
            WmfParseResult parsed = WmfDocument::Parse(std::move(bytes));
            if (!parsed.status.ok()) return FromStatus(name, parsed.status);
            PictureLoadResult result;
            // A truncated metafile still loads; the flaw counts the records that were indexed
            // before the data ran out.
            if (parsed.document->truncated())
                result.flaw =
                    QStringLiteral(
                        "the metafile stops before its end record (it is cut short); only its "
                        "first %1 records are drawn")
                        .arg(parsed.document->records().size());
            result.picture = Picture::FromMetafile(std::move(parsed.document));
            return result;
        }
        case Kind::kPng:
            return LoadWithQt(name, bytes, "PNG");
        case Kind::kJpeg:
            return LoadWithQt(name, bytes, "JPEG");
        case Kind::kGif:
            return LoadWithQt(name, bytes, "GIF");
        // Reached for Kind::kBitmap, including unknown content without a .wmf extension, which was
        // turned into kBitmap above.
        default: {
            BitmapDecodeResult decoded = BitmapDecoder::DecodeFile(bytes);
            if (!decoded.status.ok()) return FromStatus(name, decoded.status);
            PictureLoadResult result;
            // A partial RLE decode still gives a picture; the flaw only records that some pixels
            // were never written.
            if (decoded.partial)
                result.flaw = QStringLiteral(
                    "its RLE pixel data stops before the end-of-bitmap code; the pixels never "
                    "reached show the first colour of its table");
            result.picture = Picture::FromBitmap(std::move(decoded.image));
            return result;
        }
    }
}

}  // namespace quire
