// The live view's canvas painted over a 1600x1200 frame with 100 labelled
// lines beside the same canvas painted without shapes, in one run, at 100 %
// (the frame copied as it is) on Qt's offscreen platform. The shapes' cost
// is the ratio of the two times.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "measure/lines.h"
#include "measure/measure_manager.h"
#include "views/video_view.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;

void PaintView(benchmark::State& state) {
  const int lines = int(std::abs(state.range(0)));
  const bool labels = state.range(0) > 0;
  KjVideoView view;
  view.resize(kWidth + 40, kHeight + 40);
  QImage frame(kWidth, kHeight, QImage::Format_RGB888);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
  view.setInitSize(kWidth, kHeight, QImage::Format_RGB888);
  view.present(frame);
  view.setScale(1.0);
  KjMeasureManager* manager = view.getMManager();
  QList<KjShape*> shapes;
  for (int i = 0; i < lines; ++i) {
    auto* line = new KjArbLine;
    const double y = 20 + i * 11.5;
    line->setPt(0, QPointF(40 + (i % 7) * 30, y));
    line->setPt(1, QPointF(900 + (i % 5) * 100, y + (i % 3) * 20));
    line->setFocused(false);
    if (!labels) line->setShownLabels(0);
    shapes << line;
  }
  manager->addExifShapes(shapes);
  manager->setCurShape(nullptr);
  QWidget* canvas = view.widget();
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    canvas->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(PaintView)->Arg(0)->Arg(100)->Arg(-100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
