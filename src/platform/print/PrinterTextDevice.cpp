#include "platform/print/PrinterTextDevice.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace quire {

namespace {

constexpr qreal kScreenPixelsPerInch = 96;
constexpr qreal kPointsPerInch = 72;
constexpr int kLineGap = 2;  // device units below the tallest text of a line
// A run whose width estimated from single characters, grown by this share, fits is drawn
// without being measured first. Shaping (kerning, ligatures) moves a line's width by far less,
// and measuring every line would shape it twice, once to measure and once to draw.
constexpr qreal kEstimateSlack = 1.0 / 8;

constexpr QChar kTab = u'\t';
constexpr QChar kLineFeed = u'\n';
constexpr QChar kFormFeed = u'\f';

bool IsPositionControl(QChar c) { return c == kTab || c == kLineFeed || c == kFormFeed; }

// The number of leading characters of `text` to draw so that a surrogate pair is never split.
qsizetype WholeCharacters(QStringView text, qsizetype count) {
    if (count > 0 && count < text.size() && text[count - 1].isHighSurrogate() &&
        text[count].isLowSurrogate())
        return count - 1;
    return count;
}

qsizetype FirstCharacterLength(QStringView text) {
    return text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

struct PrinterTextDevice::State {
    explicit State(QPagedPaintDevice& d) : device(d) {}

    QPagedPaintDevice& device;
    QPainter painter;
    QFont font;  // as drawn: point size
    std::optional<QFontMetricsF> metrics;
    std::array<qreal, 256> latin1Advances{};  // advance of each character below U+0100
    QHash<char16_t, qreal> otherAdvances;     // advances of other characters, as met

    // Font figures on the device, in device units.
    int fontHeight = 0;
    qreal ascent = 0;
    qreal tabWidth = 1;
    // The printable area of a page.
    qreal pageWidth = 0;
    qreal pageHeight = 0;

    qreal x = 0;
    qreal y = 0;
    QString unmeasured;  // drawn at x but not yet measured; its width still belongs to x
    int lineHeight = 0;  // tallest text drawn on the current line + kLineGap; 0 while none
    int pagesStarted = 0;
    int pagesOwed = 0;  // page breaks taken whose page has no text yet

    void ApplyFont() {
        painter.setFont(font);
        painter.setPen(Qt::black);
        metrics.emplace(font, &device);
        fontHeight = QFontMetrics(font, &device).height();
        ascent = metrics->ascent();
        tabWidth =
            std::max<qreal>(1, PrinterTextDevice::kTabStopChars * metrics->averageCharWidth());
        for (char16_t c = 0; c < latin1Advances.size(); ++c)
            latin1Advances[c] = metrics->horizontalAdvance(QChar(c));
        otherAdvances.clear();
    }

    // The sum of the characters' own advances; infinite for text outside the basic plane.
    qreal EstimatedWidth(QStringView run) {
        qreal width = 0;
        for (QChar c : run) {
            const char16_t u = c.unicode();
            if (u < latin1Advances.size()) {
                width += latin1Advances[u];
            } else if (c.isSurrogate()) {
                return std::numeric_limits<qreal>::infinity();
            } else {
                auto it = otherAdvances.constFind(u);
                if (it == otherAdvances.constEnd())
                    it = otherAdvances.insert(u, metrics->horizontalAdvance(c));
                width += *it;
            }
        }
        return width;
    }

    // Brings x up to date before it is read.
    void SettleX() {
        if (unmeasured.isEmpty()) return;
        x += metrics->horizontalAdvance(unmeasured);
        unmeasured.clear();
    }

    void BreakPage() {
        ++pagesOwed;
        unmeasured.clear();
        x = 0;
        y = 0;
        lineHeight = 0;
    }

    // Moves down one line. The page-break test uses the height recorded for the line just
    // ended, which is 0 for a line without text.
    void Advance(bool toLeftEdge) {
        const int recorded = lineHeight;
        y += recorded > 0 ? recorded : fontHeight;
        lineHeight = 0;
        if (toLeftEdge) {
            unmeasured.clear();
            x = 0;
        } else {
            SettleX();
        }
        if (y > pageHeight - 2 * recorded) BreakPage();
    }

    // Text never crosses the bottom of the printable area; at the top of a page it is drawn
    // whatever its height, so a font taller than the page cannot stall.
    void KeepTextAbovePageBottom() {
        if (y > 0 && y + fontHeight > pageHeight) BreakPage();
    }

    // Pages are handed to the device only when text is drawn on them.
    void HandOverOwedPages() {
        for (; pagesOwed > 0; --pagesOwed) {
            device.newPage();
            ++pagesStarted;
        }
    }

    void Draw(const QString& text) {
        HandOverOwedPages();
        painter.drawText(QPointF(x, y + ascent), text);
        lineHeight = std::max(lineHeight, fontHeight + kLineGap);
    }

    // Draws characters without position controls, broken at the printable width.
    void DrawRun(QStringView run) {
        SettleX();
        while (!run.isEmpty()) {
            KeepTextAbovePageBottom();
            const QString text = run.toString();
            if (x + EstimatedWidth(run) * (1 + kEstimateSlack) <= pageWidth) {
                Draw(text);
                unmeasured = text;  // measured only if the line goes on
                return;
            }
            const qreal width = metrics->horizontalAdvance(text);
            if (x + width <= pageWidth) {
                Draw(text);
                x += width;
                return;
            }
            qsizetype fits = WholeCharacters(run, LongestFittingPrefix(run));
            if (fits == 0 && x == 0) fits = FirstCharacterLength(run);
            if (fits > 0) Draw(run.first(fits).toString());
            run = run.sliced(fits);
            Advance(true);
        }
    }

    // The largest n with the first n characters fitting between x and the printable width.
    qsizetype LongestFittingPrefix(QStringView run) const {
        qsizetype fits = 0, tooMany = run.size();  // invariant: fits fit, tooMany do not
        while (tooMany - fits > 1) {
            const qsizetype middle = fits + (tooMany - fits) / 2;
            if (x + metrics->horizontalAdvance(run.first(middle).toString()) <= pageWidth)
                fits = middle;
            else
                tooMany = middle;
        }
        return fits;
    }

    void Tab() {
        SettleX();
        const qreal stop = (std::floor(x / tabWidth) + 1) * tabWidth;
        if (stop > pageWidth)
            Advance(true);
        else
            x = stop;
    }
};

PrinterTextDevice::PrinterTextDevice(QPagedPaintDevice& device)
    : state_(std::make_unique<State>(device)) {
    SetFont(QFont());
}

PrinterTextDevice::~PrinterTextDevice() { Close(); }

bool PrinterTextDevice::Open() {
    State& s = *state_;
    if (s.painter.isActive()) return true;
    if (!s.painter.begin(&s.device)) return false;
    s.pageWidth = s.device.width();
    s.pageHeight = s.device.height();
    s.x = s.y = 0;
    s.lineHeight = 0;
    s.pagesStarted = 1;
    s.pagesOwed = 0;
    s.ApplyFont();
    return true;
}

void PrinterTextDevice::SetFont(const QFont& font) {
    State& s = *state_;
    s.font = font;
    if (font.pixelSize() > 0)
        s.font.setPointSizeF(font.pixelSize() * kPointsPerInch / kScreenPixelsPerInch);
    if (!s.painter.isActive()) return;
    s.SettleX();  // text already drawn is measured in its own font
    s.ApplyFont();
}

void PrinterTextDevice::Write(QStringView text) {
    State& s = *state_;
    if (!s.painter.isActive()) return;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsPositionControl(c)) continue;
        s.DrawRun(text.sliced(start, i - start));
        start = i + 1;
        if (c == kTab)
            s.Tab();
        else if (c == kLineFeed)
            s.Advance(false);
        else
            s.BreakPage();
    }
    s.DrawRun(text.sliced(start));
}

void PrinterTextDevice::EndLine() {
    State& s = *state_;
    if (s.painter.isActive()) s.Advance(true);
}

void PrinterTextDevice::Close() {
    State& s = *state_;
    if (s.painter.isActive()) s.painter.end();  // pages still owed hold no text: left out
    s.pagesOwed = 0;
}

bool PrinterTextDevice::isOpen() const { return state_->painter.isActive(); }

int PrinterTextDevice::pagesStarted() const { return state_->pagesStarted; }

QFont PrinterTextDevice::printerFont() const { return state_->font; }

}  // namespace quire
