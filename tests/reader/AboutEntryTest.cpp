// The About entry on the window's background menu: the licence and every carried part.
#include "reader/AboutEntry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "ReaderTestSupport.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

// Searches all top-level widgets, not just the active window, for a shown dialog whose title
// matches exactly. It returns null when none does, so the caller's timer simply skips its reads
// and the later expectations fail instead of the test stopping.
QDialog* VisibleDialogTitled(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->windowTitle() == title) return dialog;
    }
    return nullptr;
}

// Every details field is filled, and there are two authors, so the test can check that each row of
// the dialog's group carries its own value and that several authors are joined with "; ".
BookDetails SampleDetails() {
    BookDetails details;
    details.authors = {"Ada Lovelace", "Jón Þórsson"};
    details.language = "en-GB";
    details.publisher = "Harbour Press";
    details.date = "1843-09-01";
    details.identifier = "urn:isbn:9780000000002";
    details.description = "Notes on an engine.\nWith a second line.";
    details.licence = "CC BY 4.0";
    return details;
}

TEST(AboutEntry, TheBackgroundMenuShowsTheBooksDetailsAboveTheLicences) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.details = SampleDetails();
    Tmain& w = harness.OpenBook(book);
    // The callback reads the details back through the opened session each time it runs, so the
    // dialog shows what the written book file holds rather than the values of SampleDetails
    // directly.
    AboutEntry::InstallOn(&w, [&w] { return w.session().ReadDetails().details; });
    const QRect geometry = w.geometry();

    QStringList entries;
    QString shown;
    QMap<QString, QString> rows;
    bool fixedPitch = false;
    bool wraps = true;
    int groupTop = -1;
    int licencesTop = -1;
    // The popup menu and the dialog are expected to run inside the sendEvent call below, so the
    // checks are queued as zero-delay timers. The outer timer fires while the menu is open,
    // records its entries and triggers the first one. The nested timer fires once the dialog is
    // up, reads it, and accepts it so control can return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) entries << action->text();
        QTimer::singleShot(0, [&] {
            if (QDialog* box = VisibleDialogTitled("About")) {
                auto* licences = box->findChild<QPlainTextEdit*>();
                shown = licences->toPlainText();
                fixedPitch = QFontInfo(licences->font()).fixedPitch();
                wraps = licences->lineWrapMode() != QPlainTextEdit::NoWrap;
                licencesTop = licences->geometry().top();
                if (auto* group = box->findChild<QGroupBox*>()) {
                    groupTop = group->geometry().top();
                    for (QLabel* label : group->findChildren<QLabel*>()) {
                        // Only labels with an accessible name count as rows, keyed by that name,
                        // so captions and other unnamed labels in the group stay out of the
                        // comparison map.
                        if (!label->accessibleName().isEmpty())
                            rows[label->accessibleName()] = label->text();
                    }
                }
                // Closing the dialog here ends its loop; without it sendEvent would not return.
                box->accept();
            }
        });
        // Return on the active action triggers it, as a user choosing the first entry would.
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // A right click on the window's own background, where no component claims it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), w.mapToGlobal(QPoint(3, 3)));
    // The event goes straight to the window, so the timers above run inside this call.
    QApplication::sendEvent(&w, &click);

    EXPECT_EQ(entries, QStringList{"About"});
    const QMap<QString, QString> expected = {
        {"Authors", "Ada Lovelace; Jón Þórsson"},
        {"Language", "en-GB"},
        {"Publisher", "Harbour Press"},
        {"Date", "1843-09-01"},
        {"Identifier", "urn:isbn:9780000000002"},
        {"Description", "Notes on an engine.\nWith a second line."},
        {"Licence", "CC BY 4.0"}};
    EXPECT_EQ(rows, expected);
    EXPECT_GE(groupTop, 0);
    // The book's group has to stand above the licence text, so its top must be smaller.
    EXPECT_LT(groupTop, licencesTop);
    // The licence texts' columns line up only in a fixed-pitch font, unwrapped.
    EXPECT_TRUE(fixedPitch);
    EXPECT_FALSE(wraps);
    EXPECT_TRUE(shown.contains("GNU General Public License, version 3 or later"))
        << shown.toStdString();
    for (const char* part : {"Qt 6 base", "LGPL-3.0", "SDL2_mixer", "libxkbcommon-x11", "HarfBuzz",
                             "GCC Runtime Library Exception"})
        EXPECT_TRUE(shown.contains(part)) << part;
    // Opening the menu and the dialog must neither move nor resize the window, and must not hide
    // it.
    EXPECT_EQ(w.geometry(), geometry);
    EXPECT_TRUE(w.isVisible());
}

// A book without details (every book made before them) shows the licences alone.
TEST(AboutEntry, ABookWithoutDetailsShowsNoBookPart) {
    QDialog box;
    // Build is called directly on a bare dialog, without a window or a menu.
    AboutEntry::Build(box, BookDetails{});
    EXPECT_EQ(box.findChild<QGroupBox*>(), nullptr);
    ASSERT_NE(box.findChild<QPlainTextEdit*>(), nullptr);
    EXPECT_TRUE(box.findChild<QPlainTextEdit*>()->toPlainText().contains("Quire reader"));
}

}  // namespace
}  // namespace quire
