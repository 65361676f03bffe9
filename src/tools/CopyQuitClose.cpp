// Copy, quit and shutdown: Tmain::clipbuttonClick, quitbuttonClick and FormClose.
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/FindDialog.h"
#include "reader/Tmain.h"

namespace quire {

void Tmain::clipbuttonClick() {
    if (!AllowCopy) return;
    if (!textbox->textCursor().hasSelection()) textbox->selectAll();
    // copy() puts exactly the selected characters on the clipboard, line breaks in the
    // platform's form, however long the selection is.
    textbox->copy();
}

void Tmain::quitbuttonClick() { close(); }

void Tmain::FormClose() {
    FindDialog->CloseDialog();
    // Nothing of this run outlives it: the work files and their directory go.
    session_.Close();
}

}  // namespace quire
