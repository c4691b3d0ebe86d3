// The measurement tool bar: the codes its sixteen tools emit, a sub-tool
// chosen from a shared button's menu coming back on the next click with the
// button keeping its icon, the layer/burn switch, the boxes' bounds and
// refill, and what is enabled when.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>

#include "measure/bar/measure_bar.h"

namespace {

// The tests trigger the bar's actions or call its setters, then compare the signals caught by a
// QSignalSpy with the state of the buttons and boxes. In this first test takeFirst empties the spy
// after each trigger, so a count of 1 means that exactly one signal came from that trigger. The
// later tests cover which changes emit and which stay silent, how indexes out of range are cut,
// and which parts stay usable when the tools are off.
TEST(MeasureBar, ToolsEmitTheirCodesAndSharedButtonsRememberTheSubTool) {
  KjMeasureBar bar;
  QSignalSpy clicked(&bar, &KjMeasureBar::clicked);
  const QList<KjAction*> tools = bar.toolActions();
  ASSERT_EQ(tools.size(), 16);
  // In button order, which is not numeric: 4 comes before 2. Codes left out here, such as 6 and 7
  // after 5, are reached through a button's menu.
  const QList<int> kStartCodes = {0, 1, 4, 2, 5, 8, 10, 12, 13, 14, 15, 16, 19, 21, 22, 23};
  for (int i = 0; i < tools.size(); ++i) {
    tools[i]->trigger();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst()[0].value<eActType>(), kStartCodes[i]);
    EXPECT_TRUE(tools[i]->isChecked());
  }
  // Every sub-tool of every menu: the code goes out and stays on the button.
  QList<int> seen;
  for (KjAction* tool : tools) {
    if (!tool->subMenu()) continue;
    const QByteArray icon = tool->icon().name().toUtf8();
    // The cache key changes when an icon is replaced, so an equal key later shows that choosing a
    // sub-tool left the button's icon alone.
    const qint64 iconKey = tool->icon().cacheKey();
    for (QAction* sub : tool->subGroup()->actions()) {
      const int code = static_cast<KjAction*>(sub)->actType();
      sub->trigger();
      ASSERT_EQ(clicked.count(), 1);
      EXPECT_EQ(clicked.takeFirst()[0].value<eActType>(), code);
      EXPECT_TRUE(tool->isChecked());
      // Were the choice not remembered, the button would send its start code again: after sub-tool
      // 6 it would give 5 instead of 6.
      tool->trigger();  // the button itself
      ASSERT_EQ(clicked.count(), 1);
      EXPECT_EQ(clicked.takeFirst()[0].value<eActType>(), code);
      EXPECT_EQ(tool->icon().cacheKey(), iconKey);
      seen.append(code);
    }
  }
  EXPECT_EQ(seen, QList<int>({2, 3, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20}));
  bar.setSelectMode();
  EXPECT_TRUE(tools.first()->isChecked());
  // The spy was drained above, so 0 means that setSelectMode checks the first tool without
  // emitting.
  EXPECT_EQ(clicked.count(), 0);
}

TEST(MeasureBar, LayerSwitchTogglesWithItsTipAndOnlyTheClickEmits) {
  KjMeasureBar bar;
  QSignalSpy layer(&bar, &KjMeasureBar::saveWithLayer);
  bar.layerAction()->trigger();
  // The bar starts in layer mode, so the first click switches to burning and emits false. The tip
  // names the mode now in force, not the one a click would bring.
  EXPECT_EQ(bar.layerAction()->toolTip(), QStringLiteral("Burn Mode"));
  bar.layerAction()->trigger();
  EXPECT_EQ(bar.layerAction()->toolTip(), QStringLiteral("Layer Mode"));
  ASSERT_EQ(layer.count(), 2);
  EXPECT_FALSE(layer[0][0].toBool());
  EXPECT_TRUE(layer[1][0].toBool());
  // The two clicks ended in layer mode, so this is a real change, yet the count stays at 2: the
  // setter updates the tip silently.
  bar.setWithLayer(false);
  EXPECT_EQ(layer.count(), 2);
  EXPECT_EQ(bar.layerAction()->toolTip(), QStringLiteral("Burn Mode"));
}

TEST(MeasureBar, BoxesCutTheirIndexAndTheRefillKeepsTheEntry) {
  KjMeasureBar bar;
  QSignalSpy magnify(&bar, &KjMeasureBar::curMagnifyChanged);
  bar.addCalibrations({{QStringLiteral("4x"), 1e5, 3},
                       {QStringLiteral("10x"), 2.5e5, 3},
                       {QStringLiteral("40x"), 1e6, 2},
                       {QStringLiteral("100x"), 2.5e6, 2}});
  // Entry 0 is "NA" and the calibrations follow from 1, so 4 is the last of the four.
  bar.setMagnifyIndex(4);
  EXPECT_EQ(bar.magnifyBox()->currentText(), QStringLiteral("100x"));
  magnify.clear();
  bar.addCalibrations({{QStringLiteral("a"), 1, 3}, {QStringLiteral("b"), 2, 3}});
  // The refill leaves entries 0 to 2, so the earlier index 4 is cut to 2. The signal must still go
  // out, since the entry now stands for another calibration.
  EXPECT_EQ(bar.magnifyBox()->currentIndex(), 2);
  EXPECT_FALSE(magnify.isEmpty());
  bar.setMagnifyIndex(-3);
  EXPECT_EQ(bar.magnifyBox()->currentText(), QStringLiteral("NA"));
  bar.setMagnifyIndex(99);
  EXPECT_EQ(bar.magnifyBox()->currentIndex(), 2);
  bar.addCalibrations({});
  EXPECT_EQ(bar.magnifyBox()->count(), 1);
  EXPECT_EQ(bar.magnifyBox()->currentIndex(), 0);
  bar.setUnitIndex(42);
  EXPECT_EQ(bar.unitBox()->currentIndex(), 6);
}

TEST(MeasureBar, StartsDisabledAndEnablesItsGroups) {
  KjMeasureBar bar;
  EXPECT_FALSE(bar.isEnabled());
  EXPECT_FALSE(bar.exportAction()->isEnabled());
  EXPECT_FALSE(bar.deleteAction()->isEnabled());
  bar.setEnable(true);
  // The order matters: inside a disabled bar the boxes would read as disabled anyway, and the
  // checks below would prove nothing about enableBtn.
  bar.enableBtn(false);
  for (KjAction* tool : bar.toolActions()) EXPECT_FALSE(tool->isEnabled());
  EXPECT_FALSE(bar.scaleBarAction()->isEnabled());
  EXPECT_FALSE(bar.calibrationAction()->isEnabled());
  EXPECT_FALSE(bar.unitBox()->isEnabled());
  EXPECT_FALSE(bar.magnifyBox()->isEnabled());
  EXPECT_TRUE(bar.layerAction()->isEnabled());
  EXPECT_TRUE(bar.exportAction()->isEnabled());
  EXPECT_TRUE(bar.deleteAction()->isEnabled());
  EXPECT_FALSE(QIcon(QStringLiteral(":/images/measure/twoCircles2.svg")).isNull());
}

}  // namespace
