/*
 * Builds the window icon from the book_xpm array included above.
 */
#include "reader/BookIcon.h"

#include <QImage>
#include <QPixmap>

namespace quire {
namespace {

#include "reader/book.xpm"

}  // namespace

QIcon BookIcon::Get() { return QIcon(QPixmap::fromImage(QImage(book_xpm))); }

}  // namespace quire
