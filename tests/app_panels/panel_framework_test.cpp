// The collapsible panel framework with real clicks: the title bar, its
// (disabled) title button and its collapse button each toggle the body
// once; compact mode ignores them and keeps the collapse state; a disabled
// panel still collapses; the pointing hand goes when the bar is hidden under
// the mouse; the camera list's labels are links only when clickable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app_test_support.h"
#include "panels/camlist/cam_list_panel.h"
#include "panels/framework/label.h"
#include "panels/framework/nav_bar.h"
#include "panels/framework/panel.h"
#include "panels/framework/tool_button.h"

namespace {

// A panel built by the framework's contract, counting its toggles.
class CountingPanel : public KjPanel {
 public:
  // initPanel() is called here and not left to the base constructor, where virtual calls would not
  // yet reach the overrides below. hostWidget_ is set before it because initNavBar() uses it.
  explicit CountingPanel(QWidget* parent) : KjPanel(nullptr), hostWidget_(parent) { initPanel(); }
  int toggles = 0;

 protected:
  // The icon path and title must be set first, as the bar is built from them.
  void initNavBar() override {
    m_iconPath = QStringLiteral(":/images/camera.png");
    m_title = QStringLiteral("Counting");
    navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget_);
  }
  // The layout and label start without a parent; setLayout() hands both to the group box, which
  // then deletes them.
  void initGroupBox() override {
    auto* layout = new QVBoxLayout;
    layout->addWidget(new QLabel(QStringLiteral("body")));
    groupBox = new QGroupBox;
    groupBox->setLayout(layout);
  }
  // Counting the calls shows a click that was handled twice, which would otherwise go unseen
  // because the second toggle undoes the first.
  void hideStatusChanged() override { ++toggles; }

 private:
  QWidget* hostWidget_;
};

// Icons have no comparison by content, so both sides are drawn at the same size and their pixels
// compared.
QImage IconImage(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }
QImage Resource(const char* path) { return IconImage(QIcon(QString::fromLatin1(path))); }

class PanelFramework : public ::testing::Test {
 protected:
  // The tests need real geometry and visibility, so the window must be on screen first. The
  // stretch takes the spare height below the panel. If the window is not exposed, the fatal check
  // keeps the test body from running.
  void SetUp() override {
    host_.resize(400, 300);
    auto* layout = new QVBoxLayout(&host_);
    panel_ = new CountingPanel(&host_);
    layout->addWidget(panel_);
    layout->addStretch();
    host_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
  }
  KjNavBar* bar() const { return panel_->navigationBar(); }
  bool bodyShown() const { return panel_->body()->isVisible(); }
  // A point of the bar that lies on none of its buttons.
  QPoint barSpot() const {
    // Halfway between the title button's right edge and the collapse button's left edge: with
    // edges at 100 and 300, x is 200. It needs the collapse button to be laid out, so it does not
    // serve in compact mode.
    const QRect title = bar()->titleButton()->geometry();
    return QPoint((title.right() + bar()->collapseButton()->geometry().left()) / 2, bar()->height() / 2);
  }

  QWidget host_;
  // Owned by host_, which became its parent when the layout took it.
  CountingPanel* panel_ = nullptr;
};

TEST_F(PanelFramework, EachPartOfTheTitleBarTogglesOncePerClick) {
  ASSERT_TRUE(bodyShown());
  EXPECT_FALSE(panel_->isCollapse());
  EXPECT_FALSE(bar()->titleButton()->isEnabled());  // it only shows the title
  EXPECT_EQ(IconImage(bar()->collapseButton()->icon()), Resource(":/images/collapse.png"));
  // The widget and the point are functions, so each click uses the geometry of that moment and not
  // that from before a collapse.
  struct Click {
    const char* where;
    std::function<QWidget*()> widget;
    std::function<QPoint()> at;
  };
  const Click clicks[] = {
      {"the bar", [&] { return static_cast<QWidget*>(bar()); }, [&] { return barSpot(); }},
      {"the title button", [&] { return static_cast<QWidget*>(bar()->titleButton()); },
       [&] { return bar()->titleButton()->rect().center(); }},
      {"the collapse button", [&] { return static_cast<QWidget*>(bar()->collapseButton()); },
       [&] { return bar()->collapseButton()->rect().center(); }},
  };
  int toggles = 0;
  for (const Click& click : clicks) {
    // Each place is clicked twice, to collapse and to expand again, so the next one starts from an
    // open body. That makes six toggles in all.
    for (bool collapsedAfter : {true, false}) {
      QTest::mouseClick(click.widget(), Qt::LeftButton, {}, click.at());
      ++toggles;
      // A click on the disabled title button must still count, and one on the collapse button must
      // not count again through the bar around it.
      EXPECT_EQ(panel_->toggles, toggles) << click.where;
      EXPECT_EQ(panel_->isCollapse(), collapsedAfter) << click.where;
      EXPECT_EQ(bodyShown(), !collapsedAfter) << click.where;
      EXPECT_EQ(IconImage(bar()->collapseButton()->icon()),
                Resource(collapsedAfter ? ":/images/expansion.png" : ":/images/collapse.png"))
          << click.where;
    }
  }
  // A disabled panel's body is disabled, its title bar still works.
  panel_->setEnable(false);
  EXPECT_FALSE(panel_->body()->isEnabled());
  QTest::mouseClick(bar(), Qt::LeftButton, {}, barSpot());
  EXPECT_TRUE(panel_->isCollapse());
  EXPECT_TRUE(bar()->isEnabled());
}

TEST_F(PanelFramework, CompactModeIgnoresClicksAndKeepsTheCollapseState) {
  panel_->changePanelStatus();
  ASSERT_TRUE(panel_->isCollapse());
  // Taken after the collapse above, so any later change comes from compact mode.
  const int toggles = panel_->toggles;
  panel_->reset(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(panel_->isCompact());
  EXPECT_TRUE(bodyShown());  // always expanded
  EXPECT_FALSE(bar()->collapseButton()->isVisible());
  EXPECT_TRUE(bar()->titleButton()->icon().isNull());
  EXPECT_EQ(panel_->maximumWidth(), 320);
  // A point near the left edge, since the collapse button that barSpot() measures from is hidden
  // here.
  QTest::mouseClick(bar(), Qt::LeftButton, {}, QPoint(4, bar()->height() / 2));
  QTest::mouseClick(bar()->titleButton(), Qt::LeftButton);
  // The direct call is ignored as well, not only the mouse.
  panel_->changePanelStatus();
  EXPECT_EQ(panel_->toggles, toggles);
  // The remembered state stays collapsed although the body is shown, so isCollapse() does not tell
  // whether the body is visible in compact mode.
  EXPECT_TRUE(panel_->isCollapse());

  panel_->switchNavBar();  // back to normal: collapsed as before
  QCoreApplication::processEvents();
  EXPECT_FALSE(panel_->isCompact());
  EXPECT_TRUE(panel_->isCollapse());
  EXPECT_FALSE(bodyShown());
  EXPECT_TRUE(bar()->collapseButton()->isVisible());
  EXPECT_FALSE(bar()->titleButton()->icon().isNull());
  EXPECT_EQ(IconImage(bar()->collapseButton()->icon()), Resource(":/images/expansion.png"));
  EXPECT_EQ(panel_->maximumWidth(), 640);
}

TEST_F(PanelFramework, NoPointingHandIsLeftWhenTheBarIsHiddenUnderTheMouse) {
  // Override cursors belong to the whole application, so one left by an earlier test would spoil
  // the checks below.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  QTest::mouseMove(bar(), barSpot());
  QCoreApplication::processEvents();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  // The mouse does not move here, so the hand must go because of the hiding itself.
  panel_->hide();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

TEST(KjLabel, OnlyAClickableLabelIsALink) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  // The 4 is the number that the click signal carries back below. The other label, made with 0 and
  // 0, is not clickable.
  auto* link = new KjLabel(QStringLiteral("<b>Cam</b>"), 1, 4, &host);
  auto* plain = new KjLabel(QStringLiteral("No camera"), 0, 0, &host);
  layout->addWidget(link);
  layout->addWidget(plain);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_EQ(link->textFormat(), Qt::PlainText);  // a name is shown as typed
  QSignalSpy linkClicks(link, &KjLabel::onCamClicked);
  QSignalSpy plainClicks(plain, &KjLabel::onCamClicked);
  QTest::mouseMove(link, link->rect().center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(link->styleSheet().contains(QStringLiteral("underline")));
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  // The right click comes first; the count of one after both clicks shows that only the left one
  // is sent.
  QTest::mouseClick(link, Qt::RightButton);
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(linkClicks.count(), 1);
  EXPECT_EQ(linkClicks[0][0].toInt(), 4);
  // Moving to the other label must also take the underline off the link.
  QTest::mouseMove(plain, plain->rect().center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(link->styleSheet().contains(QStringLiteral("underline")));
  EXPECT_EQ(plain->styleSheet(), QString());
  EXPECT_NE(plain->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(plain, Qt::LeftButton);
  EXPECT_EQ(plainClicks.count(), 0);
}

TEST(KjCamListPanel, ListsEachNameOncePerKindAndEmitsTheClickedEntry) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* list = new KjCamListPanel(&host);
  layout->addWidget(list);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Name and kind together make an entry. Of the four calls the second is dropped, while the same
  // name with kind 3 stays, which leaves three entries in the order they were added.
  list->addCam(QStringLiteral("Cam"), 1, 0);
  list->addCam(QStringLiteral("Cam"), 1, 1);  // the same name of the same kind
  list->addCam(QStringLiteral("Cam"), 3, 0);
  list->addCam(QStringLiteral("Other"), 1, 2);
  const QList<KJCamList> entries = list->getCamList();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0].kind, 1);
  EXPECT_EQ(entries[1].kind, 3);
  EXPECT_EQ(entries[2].index, 2);
  QSignalSpy clicked(list, &KjCamListPanel::camClicked);
  const QList<KjLabel*> labels = list->findChildren<KjLabel*>();
  ASSERT_EQ(labels.size(), 3);
  // The third label belongs to the third entry, "Other", whose index is 2. The signal must carry
  // that whole entry.
  QTest::mouseClick(labels[2], Qt::LeftButton);
  ASSERT_EQ(clicked.count(), 1);
  const auto entry = clicked[0][0].value<KJCamList>();
  EXPECT_EQ(entry.name, QStringLiteral("Other"));
  EXPECT_EQ(entry.index, 2);
  list->clearCamList();
  EXPECT_TRUE(list->getCamList().isEmpty());
  // The labels may be deleted later rather than at once. No event loop runs here, so pending
  // deletions are carried out by asking for them by type.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(list->findChildren<KjLabel*>().isEmpty());
  EXPECT_EQ(list->title(), QStringLiteral("Camera List"));
}

}  // namespace
