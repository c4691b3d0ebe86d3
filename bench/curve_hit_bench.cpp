// The hit test of a 10 000-point curve just after a drag (its cached hit
// state stale) beside a plain point-to-segment distance loop over the same
// points, in one run. Before timing, both must give the same answer for
// every probe of a table (hits early, late, between segments and misses);
// the timed probe is a miss, which both answer only after the last segment.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPointF>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "measure/shapes/curve.h"

namespace {

constexpr int kCurvePoints = 10000;
constexpr double kCurveTolerance = 5;

QList<QPointF> CurvePoints() {
  QList<QPointF> points;
  for (int i = 0; i < kCurvePoints; ++i)
    points.append(QPointF(20 + (i % 2000) * 0.9, 20 + (i / 2000) * 150 + 40 * std::sin(i * 0.01)));
  return points;
}

// The reference: the distance of the (rounded) probe to every segment.
bool PlainHit(const QList<QPointF>& pts, const QPointF& probe) {
  const QPointF p(qRound(probe.x()), qRound(probe.y()));
  bool hit = false;
  for (int i = 0; i + 1 < pts.size(); ++i) {
    const QPointF d = pts[i + 1] - pts[i], q = p - pts[i];
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? (q.x() * d.x() + q.y() * d.y()) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const QPointF e = q - t * d;
    hit |= e.x() * e.x() + e.y() * e.y() <= kCurveTolerance * kCurveTolerance;
  }
  return hit;
}

std::unique_ptr<KjCurve> MakeCurve(const QList<QPointF>& points) {
  auto curve = std::make_unique<KjCurve>();
  for (int i = 0; i < points.size(); ++i) curve->setPt(i, points[i]);
  return curve;
}

const QPointF kMissProbe(1000, 100);

void CurveHitAfterDrag(benchmark::State& state) {
  auto curve = MakeCurve(CurvePoints());
  bool hit = false;
  for (auto _ : state) {
    curve->setRegionDirty();
    hit |= curve->isMoved(kMissProbe);
    benchmark::DoNotOptimize(hit);
  }
}

void PlainDistanceLoop(benchmark::State& state) {
  const QList<QPointF> points = CurvePoints();
  bool hit = false;
  for (auto _ : state) {
    hit |= PlainHit(points, kMissProbe);
    benchmark::DoNotOptimize(hit);
  }
}

// Both answers agree on every probe; false (and a message) otherwise.
bool SameAnswers() {
  const QList<QPointF> points = CurvePoints();
  auto curve = MakeCurve(points);
  const QList<QPointF> probes = {points[3],
                                 points[kCurvePoints - 2],
                                 points[5000] + QPointF(0, 4.4),
                                 points[5000] + QPointF(0, 6),
                                 kMissProbe,
                                 QPointF(-100, -100),
                                 (points[0] + points.last()) / 2,
                                 points[1999] + QPointF(5, 0),
                                 points[7777] + QPointF(3, 3)};
  for (const QPointF& p : probes) {
    curve->setRegionDirty();
    if (curve->isMoved(p) != PlainHit(points, p)) {
      std::fprintf(stderr, "curve_hit_bench: answers differ at (%g, %g)\n", p.x(), p.y());
      return false;
    }
  }
  return true;
}

}  // namespace

BENCHMARK(CurveHitAfterDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainDistanceLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (!SameAnswers()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
