#include "reader/ChapterList.h"

namespace quire {

ChapterList::ChapterList(QWidget* parent) : QListWidget(parent) {}

void ChapterList::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && selectedItems().isEmpty()) {
        QSignalBlocker quiet(this);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

}  // namespace quire
