/*
 * Builds, places and updates slider rows, each taking two rows of the grid.
 */
#include "panels/framework/slider_row.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

QSlider* MakeRowSlider(int min, int max, int position) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setMaximumHeight(kSliderRowHeight);
  // The range comes first: a new slider spans 0 to 99 and would cut a position of 150 to 99.
  slider->setRange(min, max);
  slider->setValue(position);
  return slider;
}

void PlaceSliderRow(QGridLayout* grid, int row, QLabel* caption, QLabel* value, QSlider* slider) {
  grid->addWidget(caption, row, 0, Qt::AlignLeft);
  grid->addWidget(value, row, kSliderRowColumns - 1, Qt::AlignRight);
  grid->addWidget(slider, row + 1, 0, 1, kSliderRowColumns);
}

void SetRowSlider(QSlider* slider, unsigned value, unsigned min, unsigned max) {
  if (min != 0 || max != 0) slider->setRange(int(min), int(max));
  // The word 0xFFFFFFF6 arrives here as -10.
  slider->setValue(int(value));
}
