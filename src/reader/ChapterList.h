#pragma once

#include <QListView>

#include "container/ChapterTitles.h"

namespace quire {

// The chapter list: single selection, one line per chapter title, in book order. A list view
// over a model that keeps the titles as the book's bytes, back to back in one buffer, and
// decodes only the rows it shows, so a book of a hundred thousand chapters fills and empties it
// in a moment, and one of ten million costs about its titles' bytes (a widget item, or even a
// string, per entry would cost more than the rest of start-up).
//
// Unlike a plain Qt list, taking the focus does not make the first entry current: with nothing
// selected, nothing is current, so the first arrow key selects the first chapter (and opens it)
// instead of skipping it. And while the list lacks the focus nothing is current either (the
// selection stays): a screen reader takes the current entry for the focused object, and would
// hear two at once, the entry and whatever has the focus.
class ChapterList : public QListView {
    Q_OBJECT
public:
    explicit ChapterList(QWidget* parent = nullptr);

    // Titles as the book's Windows-1252 bytes.
    void setTitles(ChapterTitles titles);
    int count() const;
    QString title(int row) const;
    // The selected entry, -1 when none; setting -1 clears the selection.
    int currentRow() const;
    void setCurrentRow(int row);
    QRect rowRect(int row) const;
    // True when the last mouse press changed the selection: the click its release completes
    // is that same choice, not a second click on the entry.
    bool lastPressChangedSelection() const { return pressChangedSelection_; }

signals:
    // The selection changed (by mouse or keyboard), or an entry was clicked.
    void selectionChangedByUser();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DropCurrent();

    class TitleModel;
    class EntryDelegate;
    TitleModel* model_;
    bool pressChangedSelection_ = false;
};

}  // namespace quire
