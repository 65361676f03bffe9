#include "reader/ChapterList.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include "reader/BookText.h"
#include "tools/TextDirection.h"

namespace quire {
namespace {

// Whether a title is a right-to-left paragraph, by the rule both readers share.
bool RightToLeft(const QString& title) {
    return IsRightToLeftParagraph(std::u16string_view(
        reinterpret_cast<const char16_t*>(title.utf16()), size_t(title.size())));
}

}  // namespace

class ChapterList::TitleModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setTitles(ChapterTitles titles) {
        beginResetModel();
        titles_ = std::move(titles);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(titles_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || size_t(index.row()) >= titles_.size()) return {};
        // A right-to-left title (which only a Unicode book holds) stands at the right, whatever
        // the direction it is laid out in (EntryDelegate).
        if (role == Qt::TextAlignmentRole && ShownBookEncoding() == BookEncoding::kUnicode &&
            RightToLeft(BookText(titles_[size_t(index.row())])))
            return QVariant::fromValue(
                Qt::Alignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter));
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        return BookText(titles_[size_t(index.row())]);
    }

private:
    ChapterTitles titles_;
};

// Lays each entry out in the direction of its own first strong character, as the captions and
// the chapter text are: a title that begins with Arabic or Hebrew runs right to left, so the
// numbers and punctuation around its words stand where that script puts them. Every other
// entry (all of a Windows-1252 book's) keeps the list's own direction.
class ChapterList::EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (ShownBookEncoding() == BookEncoding::kUnicode && RightToLeft(option->text))
            option->direction = Qt::RightToLeft;
    }
};

ChapterList::ChapterList(QWidget* parent) : QListView(parent), model_(new TitleModel(this)) {
    setModel(model_);
    setItemDelegate(new EntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Long lists are laid out a batch at a time between paints, so the menu shows at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(2000);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChapterList::selectionChangedByUser);
}

void ChapterList::setTitles(ChapterTitles titles) { model_->setTitles(std::move(titles)); }

int ChapterList::count() const { return model_->rowCount(); }

QString ChapterList::title(int row) const {
    return model_->data(model_->index(row), Qt::DisplayRole).toString();
}

int ChapterList::currentRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ChapterList::setCurrentRow(int row) {
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
    if (!hasFocus()) DropCurrent();
}

void ChapterList::DropCurrent() {
    if (!currentIndex().isValid()) return;
    const QSignalBlocker quiet(selectionModel());
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QRect ChapterList::rowRect(int row) const { return visualRect(model_->index(row)); }

void ChapterList::mousePressEvent(QMouseEvent* event) {
    const int before = currentRow();
    pressChangedSelection_ = false;
    QListView::mousePressEvent(event);
    pressChangedSelection_ = currentRow() != before;
}

void ChapterList::focusInEvent(QFocusEvent* event) {
    // The keys go on from the selected entry.
    if (const int selected = currentRow(); selected >= 0 && !currentIndex().isValid()) {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(model_->index(selected), QItemSelectionModel::NoUpdate);
    }
    const bool hadCurrent = currentIndex().isValid();
    QListView::focusInEvent(event);
    if (!hadCurrent && !selectionModel()->hasSelection()) {
        QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ChapterList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    DropCurrent();
}

}  // namespace quire
