// Opening 500 shapes into the measurement table (rows, one property item
// per cell, each new row fitted) beside filling a plain QTableWidget with
// the same texts as items, in one run, on Qt's offscreen platform. The
// table's cost is the ratio of the two times. The Shown pair does the same
// in a window of the size of the bottom dock, so the rows in view are laid
// out and painted as a user sees them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include "measure/items/info_table.h"
#include "measure/shape_csv.h"
#include "measure/table/measure_info.h"

namespace {

constexpr int kShapes = 500;

QList<tagShapeItem> Records() {
  QList<tagShapeItem> out;
  for (int i = 0; i < kShapes; ++i) {
    tagShapeItem item;
    item.index = i;
    item.type = SHAPE_ARBLINE;
    item.name = QStringLiteral("L%1").arg(i + 1);
    item.visible = true;
    item.color = QColor(QStringLiteral("red"));
    item.supportedLabels = LABELBIT_LENGTH | LABELBIT_POSITION;
    item.shownLabels = LABELBIT_LENGTH;
    item.center = QPointF(50 + i, 40);
    item.start = QPointF(10 + i, 20);
    item.end = QPointF(90 + i, 60);
    item.length = QString::number(80.0 + i, 'f', 2);
    item.angle = item.diameter = item.perimeter = item.area = item.distance = item.width = -1;
    out.append(item);
  }
  return out;
}

// The texts a row shows, column by column.
QStringList RowTexts(const tagShapeItem& item) {
  return {QStringLiteral("1"),
          QStringLiteral("0"),
          typeToString(eShapeType(item.type)),
          item.name,
          QStringLiteral("Length"),
          QStringLiteral("--"),
          point2String(item.center),
          point2String(item.start),
          point2String(item.end),
          QStringLiteral("--"),
          QStringLiteral("--"),
          QStringLiteral("--"),
          item.length,
          QStringLiteral("--"),
          QStringLiteral("--"),
          QStringLiteral("--"),
          QString::number(item.lineWidth),
          item.color.name(),
          QStringLiteral("0")};
}

constexpr int kWindowWidth = 1400;
constexpr int kWindowHeight = 300;

void OpenIntoMeasureTable(benchmark::State& state, bool shown) {
  const QList<tagShapeItem> records = Records();
  for (auto _ : state) {
    KjMeasureInfo info;
    if (shown) {
      info.resize(kWindowWidth, kWindowHeight);
      info.show();
    }
    info.addShapeItems(records);
    QCoreApplication::processEvents();  // what the adds left for the event loop
    benchmark::DoNotOptimize(info.table()->rowCount());
  }
  state.counters["shapes/s"] = benchmark::Counter(kShapes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(OpenIntoMeasureTable, Hidden, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenIntoMeasureTable, Shown, true)->Unit(benchmark::kMillisecond);

// The same shapes added one by one, as they are drawn.
void AddOneByOne(benchmark::State& state) {
  const QList<tagShapeItem> records = Records();
  for (auto _ : state) {
    KjMeasureInfo info;
    for (const tagShapeItem& item : records) info.addShapeItem(item);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(info.table()->rowCount());
  }
  state.counters["shapes/s"] = benchmark::Counter(kShapes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(AddOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

void FillPlainTable(benchmark::State& state, bool shown) {
  const QList<tagShapeItem> records = Records();
  const QStringList titles = getInfoList(true);
  for (auto _ : state) {
    QTableWidget table(0, int(titles.size()));
    if (shown) {
      table.resize(kWindowWidth, kWindowHeight);
      table.show();
    }
    table.setHorizontalHeaderLabels(titles);
    for (const tagShapeItem& item : records) {
      const int row = table.rowCount();
      table.insertRow(row);
      const QStringList texts = RowTexts(item);
      for (int column = 0; column < texts.size(); ++column)
        table.setItem(row, column, new QTableWidgetItem(texts[column]));
      table.resizeRowToContents(row);
    }
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(table.rowCount());
  }
  state.counters["shapes/s"] = benchmark::Counter(kShapes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(FillPlainTable, Hidden, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FillPlainTable, Shown, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
