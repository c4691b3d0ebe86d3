// Shared helpers of the pipeline tests: a model row, a creation record, a
// log capture and owned pipelines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/option_ids.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "support/library_copy.h"
#include "support/log_capture.h"

namespace bcam::test {

// A model row with the fields the pipeline reads.
inline std::unique_ptr<ModelRow> MakeRow(uint64_t flags, uint32_t maxW = 640, uint32_t maxH = 480) {
  auto row = std::make_unique<ModelRow>(ModelRowDefaults());
  row->model.flag = flags;
  row->max_width = maxW;
  row->max_height = maxH;
  row->gain_min = 100;
  row->gain_max = 300;
  row->gain_def = 150;
  return row;
}

inline PLConfigTV7 MakeConfig(const ModelRow& row, uint8_t pixelFormat, uint32_t output, int32_t w, int32_t h) {
  PLConfigTV7 c;
  c.pixelFormat = pixelFormat;
  c.outputFormat = output;
  c.width = w;
  c.height = h;
  c.model = &row.model;
  c.bayerPattern = (row.model.flag & MODEL_FLAG_MONO) ? 4 : 1;
  return c;
}

template <class T>
struct PipelineDeleter {
  void operator()(Pipeline<T>* p) const { PL_Delete(p); }
};
template <class T>
using PipelinePtr = std::unique_ptr<Pipeline<T>, PipelineDeleter<T>>;

template <class T>
PipelinePtr<T> NewPipeline(const PLConfigTV7& c) {
  return PipelinePtr<T>(PL_New<T>(c));
}

// A demosaic kernel that spreads each mosaic sample over the three colours
// (colour c adds 5 x c), rows by the orientation rule: enough to follow a
// colour frame through the run.
template <class T>
void SpreadDemosaic(const DemosaicJob<T>& job) {
  const size_t stride = RowStride<T>(job.width, job.channels);
  for (int32_t y = 0; y < job.height; ++y) {
    T* dst = job.out + stride * size_t(job.topDown ? y : job.height - 1 - y);
    for (int32_t x = 0; x < job.width; ++x)
      for (int c = 0; c < 3; ++c)
        dst[size_t(x) * job.channels + c] = static_cast<T>(job.mosaic[size_t(y) * job.width + x] + c * 5);
  }
}

}  // namespace bcam::test
