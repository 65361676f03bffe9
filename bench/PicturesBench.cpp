// Loading and fitting a 1024 x 768 24-bit bitmap to the 632 x 453 client area: our loader
// and nearest-neighbour fitting against Qt's own bitmap reader and
// QImage::scaled(FastTransformation), in the same run; and a typical metafile drawn at that
// size. Quote the ratio of the first two (goal: within 1.2x).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/pictures/BitmapResampling.h"
#include "platform/pictures/PictureLoader.h"

namespace {

constexpr int kClientWidth = 632;
constexpr int kClientHeight = 453;

// A 1024 x 768 24-bit bitmap with varied content, written once by Qt's BMP writer.
const std::string& BitmapPath() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        QImage image(1024, 768, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF));
        const QString file = dir.filePath(QStringLiteral("picture.bmp"));
        if (!image.save(file, "BMP")) std::abort();
        return file.toStdString();
    }();
    return path;
}

void BM_QuireLoadAndFitBitmap(benchmark::State& state) {
    const std::string& path = BitmapPath();
    for (auto _ : state) {
        quire::PictureLoadResult loaded = quire::LoadPicture(path);
        const QImage& bitmap = loaded.picture.bitmap();
        QImage fitted = quire::ResampleNearest(bitmap, bitmap.rect(), kClientWidth, kClientHeight);
        benchmark::DoNotOptimize(fitted.constBits());
    }
}
BENCHMARK(BM_QuireLoadAndFitBitmap)->Unit(benchmark::kMillisecond);

void BM_QtLoadAndScaleBitmap(benchmark::State& state) {
    const QString path = QString::fromStdString(BitmapPath());
    for (auto _ : state) {
        QImage image(path, "BMP");
        QImage fitted = image.scaled(kClientWidth, kClientHeight, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
        benchmark::DoNotOptimize(fitted.constBits());
    }
}
BENCHMARK(BM_QtLoadAndScaleBitmap)->Unit(benchmark::kMillisecond);

// The two halves on their own, to see where a difference comes from.
void BM_QuireLoadBitmap(benchmark::State& state) {
    for (auto _ : state) {
        quire::PictureLoadResult loaded = quire::LoadPicture(BitmapPath());
        benchmark::DoNotOptimize(loaded.picture.bitmap().constBits());
    }
}
BENCHMARK(BM_QuireLoadBitmap)->Unit(benchmark::kMillisecond);

void BM_QtLoadBitmap(benchmark::State& state) {
    const QString path = QString::fromStdString(BitmapPath());
    for (auto _ : state) {
        QImage image(path, "BMP");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtLoadBitmap)->Unit(benchmark::kMillisecond);

void BM_QuireFit(benchmark::State& state) {
    const QImage bitmap = quire::LoadPicture(BitmapPath()).picture.bitmap();
    for (auto _ : state) {
        QImage fitted = quire::ResampleNearest(bitmap, bitmap.rect(), kClientWidth, kClientHeight);
        benchmark::DoNotOptimize(fitted.constBits());
    }
}
BENCHMARK(BM_QuireFit)->Unit(benchmark::kMicrosecond);

void BM_QtFit(benchmark::State& state) {
    const QImage bitmap = quire::LoadPicture(BitmapPath()).picture.bitmap();
    for (auto _ : state) {
        QImage fitted = bitmap.scaled(kClientWidth, kClientHeight, Qt::IgnoreAspectRatio,
                                      Qt::FastTransformation);
        benchmark::DoNotOptimize(fitted.constBits());
    }
}
BENCHMARK(BM_QtFit)->Unit(benchmark::kMicrosecond);

// A typical metafile (an office program's export: polygons, text, clipping, saved states)
// loaded and drawn over the client area, as the background picture is.
void BM_MetafileLoadAndDraw(benchmark::State& state) {
    const std::string path = QUIRE_SHARED_TESTDATA "/wmf/lo74-svg-shapes.wmf";
    QImage canvas(kClientWidth, kClientHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        quire::PictureLoadResult loaded = quire::LoadPicture(path);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        loaded.picture.draw(painter, QRectF(0, 0, kClientWidth, kClientHeight));
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_MetafileLoadAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
