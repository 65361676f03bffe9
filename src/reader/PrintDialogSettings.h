#pragma once

class QPrintDialog;
class QPrinter;

namespace quire {

// The print dialog offers all pages only: a printer and its properties, or a file, but no
// copy count, collation, page range, page order or odd/even pages. The printed text has no
// page numbers the reader could know in advance, so a page choice would be a guess.
//
// OfferAllPagesOnly() takes those choices out of the dialog before it runs;
// PrintAllPagesOnce() makes sure none of them reaches the job afterwards, whatever the
// printer carried from earlier or the platform's dialog still passed on.
void OfferAllPagesOnly(QPrintDialog& dialog);
void PrintAllPagesOnce(QPrinter& printer);

}  // namespace quire
