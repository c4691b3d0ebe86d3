// Building the device-description model of a 5 MB description beside the
// property-tree XML reader's parse of the same text (Boost's, a reader such
// descriptions are often read with), in the same run. The description is a
// real GenICam file (the fake camera's of a GenICam camera library in
// Debian, extracted by tests/tl/genapi_evaluator.py; a small one of our own
// when that is not installed) with its features copied 311 times under new
// names, as a large camera's description has hundreds of features the
// model does not keep. Goal: the whole build takes at most a quarter of
// the property-tree parse alone.
#include <benchmark/benchmark.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tl/description/model.h"

namespace {

using namespace bcam;

constexpr int kCopies = 311;

const char kOwnDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="Bench" xmlns="http://www.genicam.org/GenApi/Version_1_0">
  <Category Name="Root"><pFeature>Width</pFeature><pFeature>Height</pFeature></Category>
  <StringReg Name="DeviceModelName"><Address>0x68</Address><Length>32</Length><pPort>Device</pPort></StringReg>
  <Integer Name="Width"><pValue>WidthRegister</pValue><Min>1</Min><pMax>SensorWidth</pMax><Inc>1</Inc></Integer>
  <IntReg Name="WidthRegister"><Address>0x100</Address><Length>4</Length><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
  <Integer Name="Height"><pValue>HeightRegister</pValue><Min>1</Min><Inc>1</Inc></Integer>
  <IntReg Name="HeightRegister"><Address>0x104</Address><Length>4</Length><pPort>Device</pPort>
    <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
  <Enumeration Name="PixelFormat"><EnumEntry Name="Mono8"><Value>17301505</Value></EnumEntry>
    <EnumEntry Name="Mono16"><Value>17825799</Value></EnumEntry><pValue>PixelFormatRegister</pValue></Enumeration>
  <IntReg Name="PixelFormatRegister"><Address>0x128</Address><Length>4</Length><pPort>Device</pPort></IntReg>
  <Port Name="Device"/>
</RegisterDescription>
)";

std::string RealDescription() {
#if defined(BCAM_PYTHON3)
  const auto file = std::filesystem::temp_directory_path() / "tl_xml_bench_fake_camera.xml";
  const std::string cmd =
      std::string(BCAM_PYTHON3) + " '" + BCAM_GENAPI_EVALUATOR + "' extract '" + file.string() + "' 2>/dev/null";
  if (std::system(cmd.c_str()) == 0) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    if (!text.str().empty()) return text.str();
  }
#endif
  std::fprintf(stderr, "tl_xml_bench: the GenICam evaluator is not installed, using a description of our own\n");
  return kOwnDescription;
}

// `body` with every Name attribute and every reference (the text of a
// p-element: pValue, pFeature, pMax, ...) given the prefix.
std::string Renamed(const std::string& body, const std::string& prefix) {
  std::string out;
  out.reserve(body.size() + 1024);
  for (size_t i = 0; i < body.size();) {
    if (body.compare(i, 6, "Name=\"") == 0) {
      out += "Name=\"" + prefix;
      i += 6;
    } else if (body[i] == '<' && i + 2 < body.size() && body[i + 1] == 'p' && body[i + 2] >= 'A' &&
               body[i + 2] <= 'Z') {
      const size_t close = body.find('>', i);
      if (close == std::string::npos) break;
      out.append(body, i, close + 1 - i);
      out += prefix;
      i = close + 1;
    } else {
      out += body[i++];
    }
  }
  return out;
}

const std::string& LargeDescription() {
  static const std::string text = [] {
    const std::string real = RealDescription();
    const size_t open = real.find('>', real.find("<RegisterDescription")) + 1;
    const size_t close = real.rfind("</RegisterDescription>");
    const std::string body = real.substr(open, close - open);
    std::string all = real.substr(0, close);
    for (int k = 1; k <= kCopies; ++k) all += Renamed(body, "c" + std::to_string(k) + "_");
    all += real.substr(close);
    return all;
  }();
  return text;
}

void Bytes(benchmark::State& state) {
  state.counters["MB/s"] =
      benchmark::Counter(double(LargeDescription().size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void TLXmlBuild(benchmark::State& state) {
  const std::string& text = LargeDescription();
  size_t nodes = 0;
  for (auto _ : state) {
    const TLXml model(text, CameraFeatureList);
    nodes = model.NodeCount();
    if (model.status() != BRISOMATCAM_S_OK) state.SkipWithError("the model failed");
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["nodes"] = double(nodes);
  state.counters["MB"] = double(text.size()) / 1e6;
  Bytes(state);
}

void PugixmlParse(benchmark::State& state) {
  const std::string& text = LargeDescription();
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
  }
  Bytes(state);
}

void PropertyTreeRead(benchmark::State& state) {
  const std::string& text = LargeDescription();
  for (auto _ : state) {
    boost::property_tree::ptree tree;
    std::istringstream in(text);
    boost::property_tree::read_xml(in, tree);
    benchmark::DoNotOptimize(tree.size());
  }
  Bytes(state);
}

#define RATIO Repetitions(5)->Unit(benchmark::kMillisecond)
BENCHMARK(TLXmlBuild)->RATIO;
BENCHMARK(PugixmlParse)->RATIO;
BENCHMARK(PropertyTreeRead)->RATIO;
#undef RATIO

// Console output, then the ratio of the medians.
class TLXmlRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        ms_[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!ms_.count("TLXmlBuild") || !ms_.count("PropertyTreeRead")) return;
    const double x = ms_["TLXmlBuild"] / ms_["PropertyTreeRead"];
    std::printf("\nModel build of %.1f MB / property-tree parse (CPU time, medians of 5): %.3f  (goal <= 0.25)  %s\n",
                double(LargeDescription().size()) / 1e6, x, x <= 0.25 ? "met" : "NOT met");
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TLXmlRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
