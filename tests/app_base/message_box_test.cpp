// The message box: its buttons' order and texts for a mask, the default
// button, the bit a click returns, 64 when it is closed without a button, and
// the seam that answers it in tests.
#include <gtest/gtest.h>

#include <functional>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/message_box.h"

namespace {

// A mask with its default button, and the buttons expected for it as bits and as texts in the same
// order.
struct MaskCase {
  unsigned buttons;
  unsigned defaultButton;
  QList<unsigned> order;
  QStringList texts;
};

TEST(KjMessageBox, ShowsOneButtonPerBitInItsOrder) {
  // The full mask 255 shows that the order is not numeric: Yes (2) comes before No (1), and
  // Restart (32) comes last, after OK (128).
  const MaskCase cases[] = {
      {128, 128, {128}, {"OK"}},
      {192, 128, {64, 128}, {"Cancel", "OK"}},
      {255,
       8,
       {2, 1, 8, 4, 16, 64, 128, 32},
       {"Yes", "No", "Save", "Don't Save", "Continue", "Cancel", "OK", "Restart"}},
  };
  for (const MaskCase& c : cases) {
    // The text holds both markup and an ampersand, so that a label which interpreted either would
    // show something else.
    KjMessageBox box(nullptr, QStringLiteral("<b>Camera</b> &1"), c.buttons, c.defaultButton);
    EXPECT_EQ(box.buttonOrder(), c.order) << c.buttons;
    QStringList texts;
    for (unsigned bit : box.buttonOrder()) {
      texts << box.button(bit)->text();
      // Exactly the button named by the default bit may be the default. In the 192 case that is OK
      // and not Cancel, which comes first.
      EXPECT_EQ(box.button(bit)->isDefault(), bit == c.defaultButton) << c.buttons << " " << bit;
    }
    EXPECT_EQ(texts, c.texts) << c.buttons;
    EXPECT_EQ(box.windowTitle(), QGuiApplication::applicationDisplayName());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowContextHelpButtonHint);
    const auto* label = box.findChild<QLabel*>(QStringLiteral("messageText"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);  // outside texts are never markup
    EXPECT_EQ(label->text(), QStringLiteral("<b>Camera</b> &1"));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GE(label->minimumWidth(), 320);
  }
}

// Runs `box.display()` while `act` works on the shown box.
unsigned DisplayWhile(KjMessageBox& box, std::function<void(KjMessageBox&)> act) {
  // The action must be queued before display() is called, because display() blocks. The timer then
  // fires inside the box's own event loop, when the box is already up. Using the box as context
  // drops the action if the box is destroyed first.
  QTimer::singleShot(0, &box, [&box, act] { act(box); });
  return box.display();
}

TEST(KjMessageBox, DisplayReturnsThePressedButtonOr64) {
  struct ActCase {
    const char* name;
    std::function<void(KjMessageBox&)> act;
    unsigned expected;
  };
  const ActCase cases[] = {
      {"click OK", [](KjMessageBox& b) { QTest::mouseClick(b.button(128), Qt::LeftButton); }, 128},
      {"click Cancel", [](KjMessageBox& b) { QTest::mouseClick(b.button(64), Qt::LeftButton); }, 64},
      {"click Yes", [](KjMessageBox& b) { QTest::mouseClick(b.button(2), Qt::LeftButton); }, 2},
      {"Enter presses the default", [](KjMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, 16},
      {"Escape closes", [](KjMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, 64},
      {"the window closed", [](KjMessageBox& b) { b.close(); }, 64},
  };
  for (const ActCase& c : cases) {
    // The default is 16 so that the outcomes can be told apart: Enter must give 16, while Escape
    // and closing give 64. With 64 as the default, both ways would return the same value.
    KjMessageBox box(nullptr, QStringLiteral("Go on?"), 2 | 1 | 16 | 128 | 64, 16);
    EXPECT_EQ(DisplayWhile(box, c.act), c.expected) << c.name;
  }
  // Closed without a button also where the mask has no Cancel.
  KjMessageBox yesNo(nullptr, QStringLiteral("Go on?"), 3, 2);
  EXPECT_EQ(DisplayWhile(yesNo, [](KjMessageBox& b) { b.close(); }), 64u);
}

TEST(MessageBoxAnswers, AnswersWithoutAModalLoopAndRecordsTheQuestion) {
  // One prepared answer for two questions, so that the second box shows what happens when the
  // answers run out. The object must exist before display() is called.
  MessageBoxAnswers answers({64});
  KjMessageBox first(nullptr, QStringLiteral("Delete?"), 192, 128);
  EXPECT_EQ(first.display(), 64u);
  KjMessageBox second(nullptr, QStringLiteral("Done."), 128, 128);
  EXPECT_EQ(second.display(), 128u);  // no answer left: the default button
  // Both questions are recorded, including the one that got no prepared answer. ASSERT protects
  // the index accesses below.
  ASSERT_EQ(answers.asked().size(), 2);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Delete?"));
  EXPECT_EQ(answers.asked()[0].buttons, 192u);
  EXPECT_EQ(answers.asked()[1].text, QStringLiteral("Done."));
  // An answered box is not shown at all, so a test that uses this needs no event loop to close it.
  EXPECT_FALSE(first.isVisible());
}

}  // namespace
