// Printing a chapter of 1 MiB to a PDF: the reader's path (print line builder feeding the
// printer text device) against the floor, the same lines drawn with a bare QPainter on a
// QPrinter. Both print to A4 PDF files at the printer's high resolution in the text box's font.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/PrinterTextDevice.h"
#include "tools/PrintLineBuilder.h"

namespace {

constexpr std::size_t kChapterBytes = 1 << 20;
constexpr std::size_t kReadChunk = 64 * 1024;  // the handler reads the work file in chunks

// Prose-like ASCII: words of 1..12 letters, paragraphs of 1..12 lines' worth stored as one
// line, CR LF line ends, now and then a blank line. Fixed seed: the same text every run.
std::string MakeChapter() {
    std::mt19937 random(1234);
    std::string text;
    text.reserve(kChapterBytes);
    while (text.size() < kChapterBytes) {
        const int paragraphWords = std::uniform_int_distribution<int>(3, 150)(random);
        for (int w = 0; w < paragraphWords; ++w) {
            const int letters = std::uniform_int_distribution<int>(1, 12)(random);
            for (int i = 0; i < letters; ++i)
                text += static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random));
            text += w + 1 < paragraphWords ? " " : ".";
        }
        text += std::uniform_int_distribution<int>(0, 4)(random) == 0 ? "\r\n\r\n" : "\r\n";
    }
    text.resize(kChapterBytes);
    return text;
}

const std::string& Chapter() {
    static const std::string chapter = MakeChapter();
    return chapter;
}

QFont TextBoxFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    return font;
}

// The benchmark text is ASCII, where Latin-1 decoding equals Windows-1252 decoding.
QString Decode(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void PreparePrinter(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

void BM_PrintThroughDevice(benchmark::State& state) {
    const std::string& chapter = Chapter();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        PreparePrinter(printer, dir.filePath("device.pdf"));
        quire::PrinterTextDevice device(printer);
        if (!device.Open()) state.SkipWithError("cannot open the printer");
        device.SetFont(TextBoxFont());
        quire::PrintLineBuilder builder([&device](std::string_view line) {
            device.Write(Decode(line));
            device.EndLine();
        });
        for (std::size_t at = 0; at < chapter.size(); at += kReadChunk)
            builder.Feed(std::string_view(chapter).substr(at, kReadChunk));
        builder.Finish();
        device.Close();
        pages = device.pagesStarted();
    }
    state.counters["pages"] = pages;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chapter.size()));
}

// The floor: the builder's lines, decoded beforehand, each drawn with one drawText call.
void BM_BareQPainter(benchmark::State& state) {
    std::vector<QString> lines;
    quire::PrintLineBuilder builder(
        [&lines](std::string_view line) { lines.push_back(Decode(line)); });
    builder.Feed(Chapter());
    builder.Finish();

    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        PreparePrinter(printer, dir.filePath("bare.pdf"));
        QFont font = TextBoxFont();
        font.setPointSizeF(13 * 72.0 / 96.0);
        QPainter painter;
        if (!painter.begin(&printer)) state.SkipWithError("cannot open the printer");
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetrics metrics(font, &printer);
        const int lineHeight = metrics.height() + 2, ascent = metrics.ascent();
        const int pageHeight = printer.height();
        // The device's page rule, so that both print the same pages.
        int y = 0;
        pages = 1;
        for (const QString& line : lines) {
            if (y < 0) {
                printer.newPage();
                ++pages;
                y = 0;
            }
            painter.drawText(QPointF(0, y + ascent), line);
            y += lineHeight;
            if (y > pageHeight - 2 * lineHeight) y = -1;
        }
        painter.end();
    }
    state.counters["pages"] = pages;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Chapter().size()));
}

BENCHMARK(BM_PrintThroughDevice)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2);

// Prints the ratios of the device's times to the floor's, real and CPU, from the medians when
// repetitions were asked for, otherwise from the single runs. On a shared machine the CPU
// ratio is the steadier one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.aggregate_name == "median";
            if (median && !sawMedians_) {
                times_.clear();
                sawMedians_ = true;
            }
            if (median || (run.run_type == Run::RT_Iteration && !sawMedians_))
                times_[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                      run.GetAdjustedCPUTime()};
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto device = times_.find("BM_PrintThroughDevice");
        const auto bare = times_.find("BM_BareQPainter");
        if (device == times_.end() || bare == times_.end()) return;
        std::printf("printer text device / bare QPainter (%s): real %.3f, cpu %.3f\n",
                    sawMedians_ ? "medians" : "single runs",
                    device->second.real / bare->second.real, device->second.cpu / bare->second.cpu);
    }

private:
    struct Times {
        double real = 0, cpu = 0;
    };
    std::map<std::string, Times> times_;
    bool sawMedians_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("CUPS_SERVER", "/nonexistent/quire-bench-cups.sock", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
