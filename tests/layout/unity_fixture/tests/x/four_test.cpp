namespace n {
namespace {
int Helper(int v) { return v; }
TEST(Suite, Name) {}
}  // namespace
}  // namespace n
