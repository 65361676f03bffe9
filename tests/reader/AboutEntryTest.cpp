// The About entry on the window's background menu: the licence and every carried part.
#include "reader/AboutEntry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "ReaderTestSupport.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

QDialog* VisibleDialogTitled(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->windowTitle() == title) return dialog;
    }
    return nullptr;
}

TEST(AboutEntry, TheBackgroundMenuShowsTheLicenceAndEveryCarriedPart) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    AboutEntry::InstallOn(&w);
    const QRect geometry = w.geometry();

    QStringList entries;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) entries << action->text();
        QTimer::singleShot(0, [&] {
            if (QDialog* box = VisibleDialogTitled("About")) {
                shown = box->findChild<QPlainTextEdit*>()->toPlainText();
                box->accept();
            }
        });
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // A right click on the window's own background, where no component claims it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), w.mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(&w, &click);

    EXPECT_EQ(entries, QStringList{"About"});
    EXPECT_TRUE(shown.contains("GNU General Public License, version 3 or later"))
        << shown.toStdString();
    for (const char* part : {"Qt 6 base", "LGPL-3.0", "SDL2_mixer", "libxkbcommon-x11", "HarfBuzz",
                             "GCC Runtime Library Exception"})
        EXPECT_TRUE(shown.contains(part)) << part;
    EXPECT_EQ(w.geometry(), geometry);
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
}  // namespace quire
