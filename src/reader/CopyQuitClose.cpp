// Copy, quit and shutdown: Tmain::clipbuttonClick, quitbuttonClick and FormClose.
#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>

#include "platform/FindDialog.h"
#include "reader/ChapterTextBox.h"
#include "reader/Tmain.h"
#include "tools/CopyRule.h"

namespace quire {

void Tmain::clipbuttonClick() {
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
    // Only the selection: with nothing selected the key copies nothing, unlike the button.
    if (!AllowCopy || !textbox->textCursor().hasSelection()) return;
    QGuiApplication::clipboard()->setMimeData(textbox->createMimeDataFromSelection());
}

void Tmain::quitbuttonClick() { close(); }

void Tmain::FormClose() {
    FindDialog->CloseDialog();
    // Nothing of this run outlives it: the work files and their directory go.
    session_.Close();
}

}  // namespace quire
