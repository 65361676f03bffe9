#include "reader-windows/ShapedLine.h"

#include <algorithm>

namespace quire {

ShapedLine::ShapedLine(HDC dc, std::wstring_view units, int tabWidth) {
    if (units.empty()) return;
    int tabStop = std::max(1, tabWidth);
    // Tab stops in device pixels (a scale of 4 quarters), every tabWidth from the line's edge.
    SCRIPT_TABDEF tabs{1, 4, &tabStop, 0};
    const int count = int(units.size());
    // The paragraph's embedding level is 1 (right to left) in the state as well as in the
    // flags: runs are ordered by the state's level where the flag alone is not taken for it.
    SCRIPT_STATE state{};
    state.uBidiLevel = 1;
    const HRESULT result =
        ::ScriptStringAnalyse(dc, units.data(), count, count * 3 / 2 + 16, -1,
                              SSA_GLYPHS | SSA_FALLBACK | SSA_RTL | SSA_TAB, 0, nullptr, &state,
                              nullptr, &tabs, nullptr, &analysis_);
    if (FAILED(result)) {
        analysis_ = nullptr;
        return;  // drawn as nothing, every position at its right end
    }
    size_ = units.size();
    if (const SIZE* size = ::ScriptString_pSize(analysis_)) width_ = size->cx;
}

ShapedLine::~ShapedLine() {
    if (analysis_) ::ScriptStringFree(&analysis_);
}

int ShapedLine::CaretX(size_t unit) const {
    if (!analysis_) return 0;
    int x = 0;
    if (unit < size_)
        ::ScriptStringCPtoX(analysis_, int(unit), FALSE, &x);
    else
        ::ScriptStringCPtoX(analysis_, int(size_ - 1), TRUE, &x);
    return x;
}

size_t ShapedLine::UnitAt(int x) const {
    if (!analysis_) return 0;
    // Beyond the line's ends: its logical end lies at the left, its start at the right.
    if (x < 0) return size_;
    if (x >= width_) return 0;
    int unit = 0, trailing = 0;
    if (FAILED(::ScriptStringXtoCP(analysis_, x, &unit, &trailing))) return 0;
    return std::min(size_, size_t(std::max(0, unit + trailing)));
}

void ShapedLine::Draw(int x, int y, const RECT& clip, size_t selectionStart,
                      size_t selectionEnd) const {
    if (!analysis_) return;
    ::ScriptStringOut(analysis_, x, y, ETO_CLIPPED, &clip,
                      selectionStart < selectionEnd ? int(selectionStart) : -1,
                      selectionStart < selectionEnd ? int(selectionEnd) : -1, FALSE);
}

}  // namespace quire
