#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quire {

// The modeless find dialog (title "Find"): "Find what:", "Find Next" and "Cancel", with no
// case, direction or whole-word choices. Each press of "Find Next" (or Enter in the field)
// emits find(); the text is read with findText() at that moment. The dialog object lives as
// long as its owner, so the field keeps the last text between openings.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    // The longest find text, in characters.
    static constexpr int kMaxFindTextLength = 255;

    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);
    // Shows the dialog, or brings it to the front when it is already open.
    void Execute();
    // Closes the dialog when it is open.
    void CloseDialog();

    QLineEdit* edit() const { return edit_; }
    QPushButton* findNextButton() const { return findNext_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void find();

private:
    QLineEdit* edit_;
    QPushButton* findNext_;
    QPushButton* cancel_;
};

}  // namespace quire
