#include "reader/AboutEntry.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "reader/NoticeText.h"
#include "tools/AboutHeading.h"

namespace quire {

AboutEntry::AboutEntry(QWidget* window) : QObject(window), window_(window) {}

void AboutEntry::InstallOn(QWidget* window) { window->installEventFilter(new AboutEntry(window)); }

QString AboutEntry::AboutText() {
    return QString::fromStdString(AboutHeading(QUIRE_VERSION)) + QString::fromUtf8(kNoticeText);
}

bool AboutEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::ContextMenu) return false;
    const auto* request = static_cast<QContextMenuEvent*>(event);
    QMenu menu(window_);
    QAction* about = menu.addAction(QStringLiteral("About"));
    if (menu.exec(request->globalPos()) != about) return true;

    QDialog box(window_);
    box.setWindowTitle(QStringLiteral("About"));
    auto* text = new QPlainTextEdit(AboutText(), &box);
    text->setReadOnly(true);
    text->setAccessibleName(QStringLiteral("Licences"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(buttons);
    box.resize(560, 420);
    box.exec();
    return true;
}

}  // namespace quire
