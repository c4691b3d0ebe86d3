// The look panels on their own: white balance (the four members), colour,
// colour or grey, sharpening, flips and the miscellaneous panel. Setter
// calls and user clicks against the signals they emit, in order, and what
// the controls then show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "app_test_support.h"
#include "panels/color/chroma_panel.h"
#include "panels/color/color_panel.h"
#include "panels/framework/nav_bar.h"
#include "panels/misc/misc_panel.h"
#include "panels/sharp/flip_panel.h"
#include "panels/sharp/sharp_panel.h"
#include "panels/wb/awb_panel.h"
#include "panels/wb/rgbwb_panel.h"
#include "panels/wb/roiwb_panel.h"
#include "panels/wb/twb_panel.h"

namespace {

template <class Panel>
class LookHosted {
 public:
  // The arguments go to the panel after its parent, so `LookHosted<KjRGBWBPanel> rgb(true)` builds
  // `KjRGBWBPanel(&host, true)`. With none, the panel gets the parent alone.
  template <class... A>
  explicit LookHosted(A... args) {
    host.resize(420, 520);
    auto* layout = new QVBoxLayout(&host);
    panel = new Panel(&host, args...);
    layout->addWidget(panel);
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  QWidget host;
  Panel* panel = nullptr;
};

// The int arguments of every emission of a one-int signal.
QList<int> LookInts(const QSignalSpy& spy) {
  QList<int> out;
  for (const QList<QVariant>& args : spy) out.append(args.at(0).toInt());
  return out;
}

// Carries a signed value through an unsigned parameter: the conversion wraps modulo 2^32, so with
// 32-bit integers -50 becomes 4294967246, and turning that back into an int gives -50 again.
unsigned LookBits(int v) { return unsigned(v); }

// A click on a box's or radio's own text (a wide row's centre misses it).
void ClickText(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

TEST(WhiteBalancePanels, ValueSettersKeepOrSetTheRangeClampAndReportOnlyChanges) {
  LookHosted<KjTWBPanel> t;
  QSignalSpy temp(t.panel, &KjWBPanel::valueWBTempChanged);
  // The rows run in order on one panel, so each starts from the value and range left by the one
  // before. In the last, the slider stands at 15000 when the range becomes 2500 to 9000: that
  // pulls it to 9000, a report of its own, and then the value 3000 is set and reported.
  const struct {
    unsigned value, min, max;
    int shown;
    QList<int> emitted;
  } cases[] = {
      {7000, 0, 0, 7000, {7000}},    {7000, 0, 0, 7000, {}},                  // the same position: nothing
      {1500, 0, 0, 2000, {2000}},                                             // clamped into 2000 to 15000
      {99999, 0, 0, 15000, {15000}}, {3000, 2500, 9000, 3000, {9000, 3000}},  // the new range moves it first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    temp.clear();
    t.panel->setTempValue(c.value, c.min, c.max);
    EXPECT_EQ(t.panel->getTempSliderPos(), c.shown);
    EXPECT_EQ(t.panel->tempLabel()->text(), QString::number(c.shown));
    EXPECT_EQ(LookInts(temp), c.emitted);
  }
  EXPECT_EQ(t.panel->tempSlider()->minimum(), 2500);
  EXPECT_EQ(t.panel->tempSlider()->maximum(), 9000);

  // Negative gains pass the unsigned setters bit for bit.
  LookHosted<KjROIWBPanel> roi;
  QSignalSpy red(roi.panel, &KjWBPanel::valueWBRChanged);
  roi.panel->setWBRValue(LookBits(-50), LookBits(-127), 127);
  roi.panel->setWBGValue(LookBits(-3), 0, 0);
  // -200 comes back as -127, so the blue slider had that minimum already: the two zeros keep its
  // range, and the value is clamped into it.
  roi.panel->setWBBValue(LookBits(-200), 0, 0);
  EXPECT_EQ(roi.panel->getWBRSliderPos(), -50);
  EXPECT_EQ(roi.panel->redLabel()->text(), QStringLiteral("-50"));
  EXPECT_EQ(roi.panel->getWBGSliderPos(), -3);
  EXPECT_EQ(roi.panel->getWBBSliderPos(), -127);
  EXPECT_EQ(LookInts(red), QList<int>({-50}));
}

TEST(WhiteBalancePanels, StartValuesAndTheOperationsAMemberLacks) {
  LookHosted<KjTWBPanel> t;
  LookHosted<KjAWBPanel> a;
  LookHosted<KjRGBWBPanel> rgb(false);
  EXPECT_EQ(t.panel->tempLabel()->text(), QStringLiteral("6503"));
  EXPECT_EQ(t.panel->tintLabel()->text(), QStringLiteral("1000"));
  EXPECT_EQ(rgb.panel->redLabel()->text(), QStringLiteral("-101"));
  EXPECT_EQ(rgb.panel->greenLabel()->text(), QStringLiteral("-112"));
  EXPECT_EQ(rgb.panel->blueLabel()->text(), QStringLiteral("-95"));
  EXPECT_FALSE(a.panel->autoBox()->isEnabled());
  // Lacking controls: nothing happens, getters answer 0, isManual/isROi true.
  a.panel->setTintValue(900, 0, 0);
  EXPECT_EQ(a.panel->getTintSliderPos(), 0);
  EXPECT_EQ(t.panel->getWBRSliderPos(), 0);
  // The defaults are not alike: without the controls isAutoWB answers false, but isManual and
  // isROi answer true, so a true from those two does not prove that a radio is checked.
  EXPECT_FALSE(t.panel->isAutoWB());
  EXPECT_TRUE(t.panel->isManual());
  EXPECT_TRUE(t.panel->isROi());
  EXPECT_TRUE(a.panel->isROi());
  EXPECT_TRUE(rgb.panel->isROi());
}

TEST(WhiteBalancePanels, AutoAndModeRadiosReportTheirOwnSignalsAndGateTheControls) {
  // The auto box: set with signals live; the temperature follows.
  LookHosted<KjAWBPanel> a;
  QSignalSpy autoState(a.panel, &KjWBPanel::stateAutoWBChanged);
  a.panel->enableAWB(true);
  // A number other than 0 counts as on, and the signal carries 1 for it, neither the 5 passed in
  // nor Qt's check state 2.
  a.panel->setAutoWB(5);
  EXPECT_TRUE(a.panel->isAutoWB());
  EXPECT_FALSE(a.panel->tempSlider()->isEnabled());
  a.panel->setAutoWB(0);
  EXPECT_TRUE(a.panel->tempSlider()->isEnabled());
  EXPECT_EQ(LookInts(autoState), QList<int>({1, 0}));

  // The ROI panel: its radios send stateAutoWBChanged, never wbMode.
  LookHosted<KjROIWBPanel> roi;
  QSignalSpy roiState(roi.panel, &KjWBPanel::stateAutoWBChanged);
  QSignalSpy roiMode(roi.panel, &KjWBPanel::wbMode);
  EXPECT_FALSE(roi.panel->isROi());  // no radio checked at start
  // Checks the global radio without a report: the list below starts with 2, from the click on the
  // region radio. Manual sends 0, global 1 and region 2, and the colour sliders are enabled under
  // manual.
  roi.panel->setAutoWB(3);
  EXPECT_TRUE(roi.panel->globalRadio()->isChecked());
  EXPECT_FALSE(roi.panel->redSlider()->isEnabled());
  EXPECT_FALSE(roi.panel->greenSlider()->isEnabled());
  ClickText(roi.panel->regionRadio());
  EXPECT_TRUE(roi.panel->isROi());
  ClickText(roi.panel->manualRadio());
  EXPECT_TRUE(roi.panel->blueSlider()->isEnabled());
  ClickText(roi.panel->globalRadio());
  EXPECT_EQ(LookInts(roiState), QList<int>({2, 0, 1}));
  EXPECT_EQ(roiMode.count(), 0);

  // The RGB panel with modes: wbMode only; sliders need manual, the
  // button region; the green row and the region radio are never shown.
  LookHosted<KjRGBWBPanel> rgb(true);
  QSignalSpy rgbState(rgb.panel, &KjWBPanel::stateAutoWBChanged);
  QSignalSpy rgbMode(rgb.panel, &KjWBPanel::wbMode);
  EXPECT_TRUE(rgb.panel->globalRadio()->isChecked());
  EXPECT_FALSE(rgb.panel->greenSlider()->isVisible());
  EXPECT_FALSE(rgb.panel->regionRadio()->isVisible());
  EXPECT_TRUE(rgb.panel->redSlider()->isVisible());
  rgb.panel->enableWBR(true);
  EXPECT_FALSE(rgb.panel->redSlider()->isEnabled());
  rgb.panel->setWBMode(0);
  // The same request was refused under the global radio and is granted now: the call weighs the
  // mode held when it is made, so a caller sets the mode first and enables afterwards.
  rgb.panel->enableWBR(true);
  EXPECT_TRUE(rgb.panel->redSlider()->isEnabled());
  rgb.panel->enableBtnPush(true);
  EXPECT_FALSE(rgb.panel->wbButton()->isEnabled());
  rgb.panel->setWBMode(2);
  rgb.panel->enableBtns(true);
  EXPECT_TRUE(rgb.panel->wbButton()->isEnabled());
  rgb.panel->setWBMode(7);  // unknown: nothing
  EXPECT_TRUE(rgb.panel->regionRadio()->isChecked());
  EXPECT_EQ(rgbMode.count(), 0);  // setWBMode emits nothing
  // The region radio is checked at this point, so both clicks change the radio: first to manual,
  // 0, then to global, 1.
  ClickText(rgb.panel->manualRadio());
  ClickText(rgb.panel->globalRadio());
  EXPECT_EQ(LookInts(rgbMode), QList<int>({0, 1}));
  EXPECT_EQ(rgbState.count(), 0);

  // Without modes the enabling follows the argument alone.
  LookHosted<KjRGBWBPanel> plain(false);
  plain.panel->enableWBG(false);
  EXPECT_FALSE(plain.panel->greenSlider()->isEnabled());
  plain.panel->enableWBG(true);
  EXPECT_TRUE(plain.panel->greenSlider()->isEnabled());
  EXPECT_TRUE(plain.panel->greenSlider()->isVisible());
}

TEST(WhiteBalancePanels, CollapsingAnyMemberReportsCodeTwoAndButtonsPassTheirClicks) {
  LookHosted<KjTWBPanel> t;
  LookHosted<KjAWBPanel> a;
  LookHosted<KjRGBWBPanel> rgb(true);
  LookHosted<KjROIWBPanel> roi;
  for (KjWBPanel* p : std::initializer_list<KjWBPanel*>{t.panel, a.panel, rgb.panel, roi.panel}) {
    SCOPED_TRACE(p->objectName().toStdString());
    QSignalSpy hide(p, &KjWBPanel::wbPanelHideStatusChanged);
    // Called twice, to collapse and to open again; both calls report the same 2, so the code does
    // not tell the two states apart.
    p->changePanelStatus();
    p->changePanelStatus();
    EXPECT_EQ(LookInts(hide), QList<int>({2, 2}));
  }
  QSignalSpy push(t.panel, &KjWBPanel::clickedWB);
  QSignalSpy dft(t.panel, &KjWBPanel::clickedWBDft);
  QTest::mouseClick(t.panel->wbButton(), Qt::LeftButton);
  QTest::mouseClick(t.panel->defaultsButton(), Qt::LeftButton);
  EXPECT_EQ(push.count(), 1);
  EXPECT_EQ(dft.count(), 1);
  t.panel->enableBtns(false);
  EXPECT_FALSE(t.panel->wbButton()->isEnabled());
  EXPECT_FALSE(t.panel->defaultsButton()->isEnabled());
}

TEST(ColourPanels, SettersShowSignedValuesAndGammaAsHundredths) {
  LookHosted<KjColorPanel> c;
  EXPECT_EQ(c.panel->gammaLabel()->text(), QStringLiteral("1.00"));
  QSignalSpy hue(c.panel, &KjColorPanel::valueHueChanged);
  QSignalSpy sat(c.panel, &KjColorPanel::valueSatChanged);
  QSignalSpy gamma(c.panel, &KjColorPanel::valueGamChanged);
  QSignalSpy bri(c.panel, &KjColorPanel::valueBriChanged);
  // 250 lies above the kept maximum and ends at 180, shown as 180 / 100 and reported once as 180.
  c.panel->setGammaValue(250, 0, 0);
  EXPECT_EQ(c.panel->gammaSlider()->value(), 180);
  EXPECT_EQ(c.panel->gammaLabel()->text(), QStringLiteral("1.80"));
  c.panel->setHueValue(LookBits(-30), 0, 0);
  EXPECT_EQ(c.panel->hueLabel()->text(), QStringLiteral("-30"));
  // The slider already stands at 128 and that fits the range given, so neither the range nor the
  // value moves it.
  c.panel->setSatValue(128, 0, 255);  // unchanged: nothing
  c.panel->setBriValue(LookBits(-400), LookBits(-255), 255);
  EXPECT_EQ(LookInts(gamma), QList<int>({180}));
  EXPECT_EQ(LookInts(hue), QList<int>({-30}));
  EXPECT_EQ(sat.count(), 0);
  EXPECT_EQ(LookInts(bri), QList<int>({-255}));
  c.panel->enableCont(false);
  EXPECT_FALSE(c.panel->contSlider()->isEnabled());
  QSignalSpy dft(c.panel, &KjColorPanel::clickedColorDft);
  QTest::mouseClick(c.panel->defaultsButton(), Qt::LeftButton);
  EXPECT_EQ(dft.count(), 1);
}

TEST(ColourPanels, ChromaRadiosReportModeAndColourAndTheSetterNeverPicksNegative) {
  LookHosted<KjChromaPanel> neg(true);
  LookHosted<KjChromaPanel> plain(false);
  EXPECT_TRUE(neg.panel->colourRadio()->isChecked());
  EXPECT_TRUE(neg.panel->negativeRadio()->isVisible());
  EXPECT_FALSE(plain.panel->negativeRadio()->isVisible());
  QSignalSpy mode(neg.panel, &KjChromaPanel::clickedColorMode);
  // The second argument is true for colour alone; grey and negative both send false and differ by
  // their id. Colour is checked at the start, so it comes last, and each click changes the radio.
  const struct {
    QRadioButton* radio;
    int id;
    bool colour;
  } clicks[] = {
      {neg.panel->greyRadio(), 1, false}, {neg.panel->negativeRadio(), 2, false}, {neg.panel->colourRadio(), 0, true}};
  for (const auto& c : clicks) {
    mode.clear();
    ClickText(c.radio);
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode.at(0).at(0).toInt(), c.id);
    EXPECT_EQ(mode.at(0).at(1).toBool(), c.colour);
  }
  ClickText(neg.panel->negativeRadio());
  mode.clear();
  // Starts from the negative radio on purpose: `false` must leave it for grey, although negative
  // also reports "not colour".
  neg.panel->setColorModeChecked(false);
  EXPECT_TRUE(neg.panel->greyRadio()->isChecked());
  neg.panel->setColorModeChecked(true);
  EXPECT_TRUE(neg.panel->colourRadio()->isChecked());
  EXPECT_EQ(mode.count(), 0);
}

TEST(SharpnessPanel, WordsOfMovesAndOfTheSetterInOrder) {
  LookHosted<KjSharpPanel> s;
  QSignalSpy word(s.panel, &KjSharpPanel::valueSharpChanged);
  // The word packs three values: threshold in the top byte (0x0A is 10), radius in the next (0x05
  // is 5) and strength in the low 16 bits (0x012C is 300). The sliders are set in that order and
  // each move sends the whole word, so the first report still holds the old radius 2 and strength
  // 0: 0x0A020000.
  s.panel->setSharpnessValue(0x0A05012C, 0, 0);
  EXPECT_EQ(s.panel->strengthSlider()->value(), 300);
  EXPECT_EQ(s.panel->radiusSlider()->value(), 5);
  EXPECT_EQ(s.panel->thresholdSlider()->value(), 10);
  EXPECT_EQ(s.panel->strengthLabel()->text(), QStringLiteral("300"));
  EXPECT_EQ(LookInts(word), QList<int>({0x0A020000, 0x0A050000, 0x0A05012C}));
  word.clear();
  s.panel->radiusSlider()->setValue(4);
  s.panel->radiusSlider()->setValue(5);
  EXPECT_EQ(LookInts(word), QList<int>({0x0A04012C, 0x0A05012C}));
  word.clear();
  // Threshold 0, radius 2, strength 0. The same order shows in the reports: 0x0005012C has the new
  // threshold beside the old radius and strength, then the radius changes, then the strength.
  s.panel->setSharpnessValue(0x20000, 0, 0);
  EXPECT_EQ(LookInts(word), QList<int>({0x0005012C, 0x0002012C, 0x00020000}));
  word.clear();
  // Two reports and not three, because the threshold is 0 already. The radius goes from 2 to the
  // clamped 1, giving 0x00010000, and the strength 7 follows, giving 0x00010007.
  s.panel->setSharpnessValue(0x00000007, 0, 0);  // radius 0: clamped to 1
  EXPECT_EQ(s.panel->radiusSlider()->value(), 1);
  EXPECT_EQ(LookInts(word), QList<int>({0x00010000, 0x00010007}));
  s.panel->enableSharpness(false);
  for (QWidget* w :
       {static_cast<QWidget*>(s.panel->strengthSlider()), static_cast<QWidget*>(s.panel->radiusSlider()),
        static_cast<QWidget*>(s.panel->thresholdSlider()), static_cast<QWidget*>(s.panel->defaultsButton())})
    EXPECT_FALSE(w->isEnabled());
  // The controls are disabled one by one, not through the panel, so the navigation bar stays
  // usable.
  EXPECT_TRUE(s.panel->navigationBar()->isEnabled());
}

TEST(FlipPanel, SettersAreSilentAndClicksReportTheNewState) {
  LookHosted<KjFlipPanel> f;
  QSignalSpy h(f.panel, &KjFlipPanel::clickedHFlip);
  QSignalSpy v(f.panel, &KjFlipPanel::clickedVFlip);
  // Both boxes are now checked, which is why the first click on either reports false and the
  // second on the horizontal one true.
  f.panel->setHFlipChecked(true);
  f.panel->setVFlipChecked(true);
  EXPECT_TRUE(f.panel->hFlipBox()->isChecked());
  EXPECT_EQ(h.count() + v.count(), 0);
  ClickText(f.panel->hFlipBox());
  ClickText(f.panel->hFlipBox());
  ClickText(f.panel->vFlipBox());
  ASSERT_EQ(h.count(), 2);
  EXPECT_FALSE(h.at(0).at(0).toBool());
  EXPECT_TRUE(h.at(1).at(0).toBool());
  ASSERT_EQ(v.count(), 1);
  EXPECT_FALSE(v.at(0).at(0).toBool());
}

TEST(MiscPanel, TheTwoVariantsTheBoxesAndTheIndexSetters) {
  LookHosted<KjMiscPanel> with(false);
  LookHosted<KjMiscPanel> without(true);
  QSignalSpy sharp(without.panel, &KjMiscPanel::valueSharpnessChanged);
  // In the variant without sharpness the slider still exists but is hidden. It is moved directly
  // to 5, so the setter's 3 can be seen to leave it there, and even that direct move reports
  // nothing.
  without.panel->sharpnessSlider()->setRange(0, 10);
  without.panel->sharpnessSlider()->setValue(5);
  without.panel->setSharpnessValue(3, 0, 9);
  EXPECT_EQ(without.panel->sharpnessSlider()->value(), 5);
  EXPECT_EQ(sharp.count(), 0);
  EXPECT_FALSE(without.panel->sharpnessSlider()->isVisible());
  QSignalSpy sharpWith(with.panel, &KjMiscPanel::valueSharpnessChanged);
  with.panel->setSharpnessValue(40, 0, 100);
  EXPECT_EQ(LookInts(sharpWith), QList<int>({40}));
  EXPECT_EQ(with.panel->sharpnessLabel()->text(), QStringLiteral("40"));

  QSignalSpy denoise(without.panel, &KjMiscPanel::valueDenoiseChanged);
  // Given directly, because the setter is called with 0 and 0 and so keeps whatever range the
  // slider has.
  without.panel->denoiseSlider()->setRange(0, 100);
  without.panel->setDenoiseValue(5, 0, 0);
  EXPECT_EQ(without.panel->denoiseSlider()->maximum(), 100);
  EXPECT_EQ(without.panel->denoiseLabel()->text(), QStringLiteral("5"));
  EXPECT_EQ(LookInts(denoise), QList<int>({5}));

  QSignalSpy lowNoise(with.panel, &KjMiscPanel::enableLowNoise);
  QSignalSpy anti(with.panel, &KjMiscPanel::setAntiShutter);
  ClickText(with.panel->lowNoiseBox());
  ClickText(with.panel->lowNoiseBox());
  // The partly checked state is reached from code here; it is neither on nor off, so the list
  // below ends with the 0 of the second click.
  with.panel->lowNoiseBox()->setTristate(true);
  with.panel->lowNoiseBox()->setCheckState(Qt::PartiallyChecked);  // nothing
  ClickText(with.panel->antiShutterBox());
  ClickText(with.panel->antiShutterBox());
  // The two boxes code "on" differently: low noise sends 1, the anti-shutter box 2. Both send 0
  // for off.
  EXPECT_EQ(LookInts(lowNoise), QList<int>({1, 0}));
  EXPECT_EQ(LookInts(anti), QList<int>({2, 0}));

  QSignalSpy debayer(with.panel, &KjMiscPanel::DebayerCbbIndexChanged);
  QSignalSpy tone(with.panel, &KjMiscPanel::ToneMappingCbbIndexChanged);
  // With `setUp` true the index is set silently. Otherwise a change is reported with the index the
  // box ends at: 9 is beyond the last entry, so the box drops to -1 and sends that, then 3 is sent
  // once and its repeat is not.
  const struct {
    bool tone;
    int index;
    bool setUp;
    QList<int> emitted;
  } sets[] = {{false, 2, true, {}},  {false, 9, false, {-1}}, {false, 3, false, {3}},
              {false, 3, false, {}}, {true, 1, true, {}},     {true, 2, false, {2}}};
  // Disabled before the rows, so that finding the box enabled after them shows the set-up call did
  // it.
  with.panel->enableDebayer(false);
  for (const auto& c : sets) {
    SCOPED_TRACE(c.index);
    QSignalSpy& spy = c.tone ? tone : debayer;
    spy.clear();
    if (c.tone)
      with.panel->setTonemappingIndex(c.index, c.setUp);
    else
      with.panel->setDebayerIndex(c.index, c.setUp);
    EXPECT_EQ(LookInts(spy), c.emitted);
  }
  EXPECT_TRUE(with.panel->debayerBox()->isEnabled());  // set-up enables
  EXPECT_EQ(with.panel->debayerBox()->currentIndex(), 3);
  EXPECT_EQ(with.panel->toneMappingBox()->currentIndex(), 2);
  // The silence of set-up must not outlast the call: a box left blocked would keep later choices
  // from being reported.
  EXPECT_FALSE(with.panel->debayerBox()->signalsBlocked());

  QSignalSpy shutter(with.panel, &KjMiscPanel::ShutterCbbIndexChanged);
  // The first item in an empty combo box becomes the current one, so adding it already reports 0;
  // the second adds no report. Choosing index 1 sends 1, and clearing leaves no current item, sent
  // as -1.
  with.panel->addItemShutter(QStringLiteral("a"));
  with.panel->addItemShutter(QStringLiteral("b"));
  with.panel->setShutterIndex(1);
  with.panel->clearItemShutter();
  EXPECT_EQ(with.panel->shutterBox()->count(), 0);
  EXPECT_EQ(with.panel->shutterBox()->currentIndex(), -1);
  EXPECT_EQ(LookInts(shutter), QList<int>({0, 1, -1}));
}

}  // namespace
