// Another file of layer a: its helpers meet those of one.cpp.
#define ONE_OFF 2

namespace n {
namespace {

double Helper(double v) { return v; }
constexpr int kSecond = 3;
enum Colour { kBlue, kGreen };
struct Settings {
  double gain;
};
using Alias = int;
const char* Text() { return "Helper(int)"; }

}  // namespace

static void Once() {}

}  // namespace n

namespace m {
namespace {
int Helper(int v) { return v + 1; }  // another namespace: no clash
}  // namespace
}  // namespace m
