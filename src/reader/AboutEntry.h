#pragma once

#include <QObject>
#include <functional>

#include "container/BookDetails.h"

class QWidget;
class QDialog;

namespace quire {

// The reader's "About" entry: a context menu on the window's own background (a right click,
// or the menu key, where no component claims the event) with one entry, which shows the book's
// details (authors, language, publisher, date, identifier, description, licence) when it has
// any, and below them the program's licence and every third-party part the program carries
// with theirs. X11 gives a program no say over its window-manager menu, so the entry lives
// here; nothing else of the window changes. Owned by the window it is installed on.
class AboutEntry : public QObject {
    Q_OBJECT
public:
    // details is asked each time the box opens (the book is read then, not at start-up); none
    // given: a box without the book's part.
    using DetailsSource = std::function<BookDetails()>;
    static void InstallOn(QWidget* window, DetailsSource details = {});

    // The text the licence box shows: a line for the program and its licence, then the NOTICE.
    static QString AboutText();

    // Fills box with the book's details as a form of labelled rows (those given only), the
    // licence texts below in a fixed-pitch font without wrapping, so their columns line up,
    // and an OK button.
    static void Build(QDialog& box, const BookDetails& details);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AboutEntry(QWidget* window, DetailsSource details);
    QWidget* window_;
    DetailsSource details_;
};

}  // namespace quire
