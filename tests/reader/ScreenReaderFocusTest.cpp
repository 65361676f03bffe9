// What a screen reader is told beyond the window's names and roles: which one object has the
// focus (a list's current entry counts as the list's), that the chapter text is multi-line,
// and that a Find found nothing, which the screen does not show.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/ChapterList.h"
#include "reader/ChapterTextBox.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

void CollectFocused(QAccessibleInterface* node, int depth, QList<QAccessibleInterface*>* found) {
    if (!node || depth > 6) return;
    if (node->state().focused) found->append(node);
    for (int i = 0; i < node->childCount(); ++i) CollectFocused(node->child(i), depth + 1, found);
}

// Every object of the window's tree that says it has the focus, other than the focus widget's
// own current entry (the list's chosen chapter while the list has the focus).
QStringList FocusReporters(Tmain& w) {
    QList<QAccessibleInterface*> focused;
    CollectFocused(QAccessible::queryAccessibleInterface(&w), 0, &focused);
    QAccessibleInterface* focusWidget =
        QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    QStringList names;
    for (QAccessibleInterface* node : focused) {
        if (node->parent() == focusWidget && node != focusWidget) continue;
        names.append(node->object() ? node->object()->objectName() : node->text(QAccessible::Name));
    }
    return names;
}

TEST(ScreenReader, OneObjectReportsTheFocusAtATime) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(FocusReporters(w), QStringList{"quitbutton"});

    harness.ClickChapter(1);
    EXPECT_EQ(FocusReporters(w), QStringList{"textbox"});
    QAccessibleInterface* text =
        QAccessible::queryAccessibleInterface(Part<ChapterTextBox>(w, "textbox"));
    EXPECT_TRUE(text->state().multiLine);
    EXPECT_TRUE(text->state().readOnly);

    QTest::mouseClick(Part<QPushButton>(w, "okbutton"), Qt::LeftButton);
    EXPECT_EQ(FocusReporters(w), QStringList{"chapters"});
    // The keys go on from the chosen chapter.
    auto* list = Part<ChapterList>(w, "chapters");
    EXPECT_EQ(list->currentIndex().row(), 1);

    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), list);
    EXPECT_EQ(FocusReporters(w).size(), 1) << FocusReporters(w).join(",").toStdString();
    EXPECT_FALSE(FocusReporters(w).contains("chapters"));
    EXPECT_EQ(list->currentRow(), 1);  // the selection stays

    // Back in the list, Down opens the chapter after the chosen one.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(w.windowTitle(), "The Ship");
}

// What a screen reader hears of the window's alerts: each time one comes to be shown (the
// event the platform's bridge passes on), its role and name. The offscreen platform has no
// bridge, so the sources of those events are watched.
class AlertListener : public QObject {
public:
    explicit AlertListener(Tmain& w) {
        for (QWidget* child : w.findChildren<QWidget*>()) child->installEventFilter(this);
    }
    const QStringList& alerts() const { return alerts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(watched);
            if (node && node->role() == QAccessible::AlertMessage && !node->state().invisible)
                alerts_.append(node->text(QAccessible::Name));
        }
        return false;
    }

private:
    QStringList alerts_;
};

TEST(ScreenReader, AFindThatFindsNothingIsToldButNotShown) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    harness.ClickChapter(0);
    auto* box = Part<ChapterTextBox>(w, "textbox");
    auto* dialog = Part<FindDialog>(w, "FindDialog");
    QTest::mouseClick(Part<QPushButton>(w, "findbutton"), Qt::LeftButton);
    const QImage before = w.grab().toImage();

    AlertListener recorder(w);
    for (const QString& missing : {QStringLiteral("zebra"), QStringLiteral("\u65e5\u672c")}) {
        dialog->edit()->setText(missing);
        QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);
    }
    EXPECT_EQ(recorder.alerts(),
              (QStringList{"\"zebra\" was not found.", "\"\u65e5\u672c\" was not found."}));
    // Nothing on screen: no box, no selection, the window drawn as before.
    EXPECT_TRUE(harness.boxes().boxes().isEmpty());
    EXPECT_FALSE(box->textCursor().hasSelection());
    EXPECT_EQ(w.grab().toImage(), before);

    // A text that is found is shown by its selection, and nothing is announced.
    dialog->edit()->setText("keeper");
    QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);
    EXPECT_TRUE(box->textCursor().hasSelection());
    EXPECT_EQ(recorder.alerts().size(), 2);
}

}  // namespace
}  // namespace quire
