// The live view's region rectangles and autofocus text: set but hidden
// until shown (nothing of them is painted), painted over the frame at the
// view's zoom once shown; a left press reports its place in image pixels.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "views/video_view.h"

namespace {

TEST(KjVideoView, RegionRectanglesArePaintedOnlyOnceShown) {
  KjVideoView view;
  view.resize(400, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QImage frame(200, 100, QImage::Format_RGB888);
  frame.fill(QColor(40, 40, 40));
  view.setInitSize(200, 100, QImage::Format_RGB888);
  view.present(frame);
  view.setScale(1.0);
  const QRect rect(20, 10, 50, 30);
  for (eAuxRectType type : {AUXRECT_WB, AUXRECT_BB, AUXRECT_AE, AUXRECT_AF}) view.setAuxRect(type, rect);
  view.setAfInmation(QStringLiteral("Focusing"), true);
  EXPECT_TRUE(view.isAuxRectHidden(AUXRECT_AE));
  EXPECT_EQ(view.auxRect(AUXRECT_AE), rect);
  QImage canvas = view.widget()->grab().toImage();
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) ASSERT_EQ(canvas.pixelColor(x, y), QColor(40, 40, 40)) << x << "," << y;

  view.hideAuxRect(AUXRECT_AE, false);  // the exposure area, green
  view.setScale(2.0);
  canvas = view.widget()->grab().toImage();
  EXPECT_EQ(canvas.pixelColor(40, 20), QColor(0, 255, 0));   // its top-left corner at twice the size
  EXPECT_EQ(canvas.pixelColor(80, 20), QColor(0, 255, 0));   // on its top edge
  EXPECT_EQ(canvas.pixelColor(40, 50), QColor(0, 255, 0));   // on its left edge
  EXPECT_EQ(canvas.pixelColor(80, 50), QColor(40, 40, 40));  // inside it
  EXPECT_EQ(canvas.pixelColor(20, 20), QColor(40, 40, 40));  // outside it

  QSignalSpy pressed(&view, &KjVideoView::mousePress);
  QTest::mouseClick(view.widget(), Qt::LeftButton, {}, QPoint(100, 60));
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed[0][0].toPointF(), QPointF(50, 30));
}

}  // namespace
