// Copy, quit and shutdown: Tmain::clipbuttonClick, quitbuttonClick and FormClose.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>

#include "platform/FindDialog.h"
#include "reader/ChapterPager.h"
#include "reader/ChapterTextBox.h"
#include "reader/ErrorBox.h"
#include "reader/Tmain.h"
#include "tools/CopyRule.h"

namespace quire {

void Tmain::clipbuttonClick() {
    if (paged_) {
        switch (ChooseCopy(AllowCopy, pager->hasSelection())) {
            case CopyChoice::kNothing:
                return;
            case CopyChoice::kWholeText:
                pager->SelectAll();
                [[fallthrough]];
            case CopyChoice::kSelection:
                CopyPagedSelection();
        }
        return;
    }
    switch (ChooseCopy(AllowCopy, textbox->textCursor().hasSelection())) {
        case CopyChoice::kNothing:
            return;
        case CopyChoice::kWholeText:
            textbox->selectAll();
            [[fallthrough]];
        case CopyChoice::kSelection:
            // copy() puts exactly the selected characters on the clipboard (see
            // ChapterTextBox), line breaks in the platform's form, however long the selection.
            textbox->copy();
    }
}

void Tmain::CopySelection() {
    if (paged_) {
        if (AllowCopy && pager->hasSelection()) CopyPagedSelection();
        return;
    }
    // Only the selection: with nothing selected the key copies nothing, unlike the button.
    if (!AllowCopy || !textbox->textCursor().hasSelection()) return;
    QGuiApplication::clipboard()->setMimeData(textbox->createMimeDataFromSelection());
}

void Tmain::CopyPagedSelection() {
    const int64_t length = pager->selectionEnd() - pager->selectionStart();
    if (length > ChapterPager::kLargestCopy) throw ToolkitError(SelectionTooLargeMessage(length));
    auto* mime = new QMimeData;
    mime->setText(pager->chapter().CharactersOf(pager->selectionStart(), pager->selectionEnd()));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void Tmain::quitbuttonClick() { close(); }

void Tmain::FormClose() {
    FindDialog->CloseDialog();
    // Nothing of this run outlives it: the work files and their directory go.
    session_.Close();
}

}  // namespace quire
