/*
 * Tests a non-modal Find dialog that is a child of a shown window. The fixture connects to the
 * find signal and records findText() at each emission, so tests compare what was searched with
 * what was typed. Tests drive the dialog through Execute, key and mouse clicks, Cancel and
 * CloseDialog. They check that a search keeps it open, that reopening keeps one instance and its
 * text, and that closing never emits find.
 */
#include "platform/FindDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace quire {
namespace {

class FindDialogTest : public ::testing::Test {
protected:
    // window_ is declared before dialog_, so it is already built when its address is passed here
    // as the parent. Destroying window_ then deletes the dialog.
    FindDialogTest() : dialog_(new FindDialog(&window_)) {
        // The lambda reads findText() at the moment of emission, so typing after a search cannot
        // change an entry already recorded.
        QObject::connect(dialog_, &FindDialog::find,
                         [this] { textsAtFind_ << dialog_->findText(); });
        window_.show();
    }

    QWidget window_;
    FindDialog* dialog_;  // owned by window_
    QStringList textsAtFind_;
};

TEST_F(FindDialogTest, OffersOnlyTheFieldFindNextAndCancel) {
    EXPECT_EQ(dialog_->windowTitle(), "Find");
    EXPECT_FALSE(dialog_->isModal());
    const QList<QLabel*> labels = dialog_->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "Find what:");
    EXPECT_EQ(labels.front()->buddy(), dialog_->edit());
    EXPECT_EQ(dialog_->findNextButton()->text(), "Find Next");
    EXPECT_EQ(dialog_->cancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog_->findChildren<QPushButton*>().size(), 2);
    EXPECT_TRUE(dialog_->findChildren<QCheckBox*>().isEmpty());
    EXPECT_TRUE(dialog_->findChildren<QRadioButton*>().isEmpty());
    EXPECT_FALSE(dialog_->edit()->accessibleName().isEmpty());
    EXPECT_FALSE(dialog_->findNextButton()->accessibleName().isEmpty());
    EXPECT_FALSE(dialog_->cancelButton()->accessibleName().isEmpty());
}

TEST_F(FindDialogTest, FindNextAndEnterEmitFindWithTheTypedText) {
    dialog_->Execute();
    QTest::keyClicks(dialog_->edit(), "needle");
    QTest::mouseClick(dialog_->findNextButton(), Qt::LeftButton);
    // Appending to the text still in the field gives "needles", which shows that Find Next left
    // the typed text in place.
    QTest::keyClicks(dialog_->edit(), "s");
    QTest::keyClick(dialog_->edit(), Qt::Key_Return);
    EXPECT_EQ(textsAtFind_, QStringList({"needle", "needles"}));
    EXPECT_TRUE(dialog_->isVisible());  // a search leaves the dialog open
}

TEST_F(FindDialogTest, ExecuteTwiceKeepsOneDialogAndItsText) {
    dialog_->Execute();
    QTest::keyClicks(dialog_->edit(), "kept");
    dialog_->Execute();
    EXPECT_TRUE(dialog_->isVisible());
    // This counts FindDialog children of window_: an Execute that built a second dialog would make
    // it 2.
    EXPECT_EQ(window_.findChildren<FindDialog*>().size(), 1);
    EXPECT_EQ(dialog_->findText(), "kept");

    QTest::mouseClick(dialog_->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog_->isVisible());
    dialog_->Execute();
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(dialog_->findText(), "kept");
    EXPECT_TRUE(textsAtFind_.isEmpty());
}

TEST_F(FindDialogTest, CancelAndCloseDialogCloseWithoutSearching) {
    dialog_->Execute();
    QTest::mouseClick(dialog_->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog_->isVisible());
    dialog_->Execute();
    dialog_->CloseDialog();
    EXPECT_FALSE(dialog_->isVisible());
    dialog_->CloseDialog();  // closing a closed dialog does nothing
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(textsAtFind_.isEmpty());
}

TEST_F(FindDialogTest, FindTextHoldsAtMost255Characters) {
    // A 300-character string must come back cut to 255.
    dialog_->setFindText(QString(300, u'a'));
    EXPECT_EQ(dialog_->findText().size(), 255);
}

}  // namespace
}  // namespace quire
