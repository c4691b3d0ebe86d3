// A file of layer a.
#include "a/shared.h"

#define ONE_OFF 1
#define UNDONE 1
#undef UNDONE

namespace n {
namespace {

int Helper(int v) { return v; }
constexpr int kFirst = 1, kSecond = 2;
enum { kRed, kGreen };
struct Settings {
  int width;
};
using Alias = int;
int Shared(int v) { return v; }

}  // namespace

static void Once() {}

REGISTER_SOMETHING(one)

}  // namespace n
