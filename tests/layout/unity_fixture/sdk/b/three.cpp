// Layer b is a scope of its own.
namespace n {
namespace {
int Helper(int v) { return v; }
}  // namespace
}  // namespace n
