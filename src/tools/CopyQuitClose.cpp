// Copy, quit and shutdown: Tmain::clipbuttonClick, quitbuttonClick and FormClose.
#include <QClipboard>
#include <QGuiApplication>

#include <QTextCursor>
#include "reader/ChapterTextBox.h"

#include "platform/FindDialog.h"
#include "reader/Tmain.h"

namespace quire {

void Tmain::clipbuttonClick() {
    if (!AllowCopy) return;
    if (!textbox->textCursor().hasSelection()) textbox->selectAll();
    // copy() puts exactly the selected characters on the clipboard (see ChapterTextBox), line
    // breaks in the platform's form, however long the selection is.
    textbox->copy();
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
