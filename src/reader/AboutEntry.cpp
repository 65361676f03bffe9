/*
 * Turns a right click (or the menu key) on the window's background into a one-entry context menu
 * and, when that entry is chosen, a modal "About" box. InstallOn makes an event filter whose
 * QObject parent is the window, so the window deletes it. The filter calls the details source each
 * time the box opens, then passes the result to Build, which lays out the book's rows, the licence
 * text and the OK button.
 */
#include "reader/AboutEntry.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "reader/NoticeText.h"
#include "tools/AboutHeading.h"

namespace quire {

namespace {

// One row of the book's part: the label names the field, the value wraps and can be selected
// and copied, and a screen reader hears the pair as one.
void AddRow(QFormLayout* form, const QString& label, const QString& value) {
    auto* shown = new QLabel(value);
    shown->setWordWrap(true);
    shown->setTextFormat(Qt::PlainText);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setAccessibleName(label);
    // The object name is the label in lower case, e.g. "Author" gives "author", so each row can be
    // found by its field.
    shown->setObjectName(label.toLower());
    form->addRow(label + QStringLiteral(":"), shown);
}

QString FieldLabel(DetailsTag tag) {
    QString name = QString::fromLatin1(DetailsFieldName(tag));
    // Only the first character is raised; the rest stays as DetailsFieldName gives it.
    name[0] = name[0].toUpper();
    return name;
}

}  // namespace

AboutEntry::AboutEntry(QWidget* window, DetailsSource details)
    : QObject(window), window_(window), details_(std::move(details)) {}

void AboutEntry::InstallOn(QWidget* window, DetailsSource details) {
    window->installEventFilter(new AboutEntry(window, std::move(details)));
}

QString AboutEntry::AboutText() {
    // The heading and the notice are joined as they are, with no separator added here.
    return QString::fromStdString(AboutHeading(QUIRE_VERSION)) + QString::fromUtf8(kNoticeText);
}

void AboutEntry::Build(QDialog& box, const BookDetails& details) {
    auto* layout = new QVBoxLayout(&box);
    // With no source the filter passes a default BookDetails; when it is empty the box has only
    // the licences and the button.
    if (!details.empty()) {
        auto* group = new QGroupBox(QStringLiteral("This book"), &box);
        auto* form = new QFormLayout(group);
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
        if (!details.authors.empty()) {
            QStringList names;
            for (const std::string& author : details.authors)
                names << QString::fromStdString(author);
            // One author gives "Author"; two or more give "Authors" with the names joined by "; ",
            // e.g. "A; B".
            AddRow(form, names.size() == 1 ? QStringLiteral("Author") : QStringLiteral("Authors"),
                   names.join(QStringLiteral("; ")));
        }
        for (const DetailsText& field : kDetailsTexts) {
            // Each entry holds a pointer to a std::string member of BookDetails, and .* reads that
            // member from details; an empty value gets no row.
            const std::string& value = details.*field.value;
            if (!value.empty()) AddRow(form, FieldLabel(field.tag), QString::fromStdString(value));
        }
        layout->addWidget(group);
    }
    // The licence texts set out columns with spaces: only a fixed-pitch font keeps them lined
    // up, and wrapping would break them.
    auto* text = new QPlainTextEdit(AboutText(), &box);
    text->setReadOnly(true);
    text->setAccessibleName(QStringLiteral("Licences"));
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    // A stretch of 1 gives all spare height to the licence text, not to the group or the button
    // row.
    layout->addWidget(text, /*stretch=*/1);
    layout->addWidget(buttons);
}

bool AboutEntry::eventFilter(QObject* watched, QEvent* event) {
    // Returning false leaves every other event, and every other watched object's events, to their
    // usual handling.
    if (watched != window_ || event->type() != QEvent::ContextMenu) return false;
    const auto* request = static_cast<QContextMenuEvent*>(event);
    QMenu menu(window_);
    QAction* about = menu.addAction(QStringLiteral("About"));
    // The event counts as handled whether the menu was dismissed or "About" was chosen.
    if (menu.exec(request->globalPos()) != about) return true;

    QDialog box(window_);
    box.setWindowTitle(QStringLiteral("About"));
    // The source is asked only now, so the book is read when the box opens; no source gives a
    // default, empty BookDetails.
    Build(box, details_ ? details_() : BookDetails{});
    box.resize(640, 520);
    // The box lives on the stack, so its layout and widgets go with it when exec returns.
    box.exec();
    return true;
}

}  // namespace quire
