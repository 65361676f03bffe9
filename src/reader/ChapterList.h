#pragma once

#include <QListWidget>

namespace quire {

// The chapter list. Unlike a plain Qt list, taking the focus does not make the first entry
// current: with nothing selected, nothing is current, so the first arrow key selects the first
// chapter (and opens it) instead of skipping it.
class ChapterList : public QListWidget {
    Q_OBJECT
public:
    explicit ChapterList(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace quire
