/*
 * Builds the find dialog's field, buttons and layout, and wires the buttons: Find Next relays its
 * click as find(), and Cancel closes the dialog. Execute selects and focuses the field only when
 * the dialog was hidden. It always raises and activates the dialog, so calling it again just
 * brings the dialog forward.
 */
#include "platform/FindDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quire {

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(this)),
      findNext_(new QPushButton(tr("Find Next"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Find"));
    setModal(false);

    auto* label = new QLabel(tr("Find what:"), this);
    label->setBuddy(edit_);
    // The same limit as kMaxFindTextLength, so typing or pasting stops at 255 characters.
    edit_->setMaxLength(kMaxFindTextLength);
    edit_->setAccessibleName(tr("Find what"));
    findNext_->setAccessibleName(tr("Find Next"));
    cancel_->setAccessibleName(tr("Cancel"));

    // Enter in the field presses the default button; QLineEdit passes the key on to the dialog.
    findNext_->setDefault(true);
    // An auto-default button becomes the default while it has focus, so Enter would then press
    // Cancel instead of Find Next.
    cancel_->setAutoDefault(false);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(label);
    fieldRow->addWidget(edit_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fieldRow, 1);
    layout->addLayout(buttons);
    // A fixed size constraint holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(findNext_, &QPushButton::clicked, this, &FindDialog::find);
    connect(cancel_, &QPushButton::clicked, this, &FindDialog::close);
}

QString FindDialog::findText() const { return edit_->text(); }

void FindDialog::setFindText(const QString& text) { edit_->setText(text); }

void FindDialog::Execute() {
    if (!isVisible()) {
        show();
        edit_->selectAll();
        edit_->setFocus();
    }
    raise();
    activateWindow();
}

void FindDialog::CloseDialog() {
    if (isVisible()) close();
}

}  // namespace quire
