// Module paths, thread identity and priority, CPU features, registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "port/cpu_features.h"
#include "port/local_time.h"
#include "port/module_path.h"
#include "port/registry.h"
#include "port/thread.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#endif

namespace bcam::port {
namespace {

TEST(ModulePathTest, OwnModuleIsThisProgramWhenLinkedIn) {
  PathString own = OwnModulePath();
  PathString host = HostProgramPath();
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(std::filesystem::path(own).is_absolute());
  // Under an emulator the host program is the emulator or the loader.
  ASSERT_FALSE(host.empty());
  EXPECT_TRUE(std::filesystem::path(host).is_absolute());
  // The stem drops folder and extension, so the check holds with or without .exe.
  EXPECT_EQ(std::filesystem::path(own).stem().string(), "port_tests");
}

TEST(ModulePathTest, SeamsReplaceTheAnswers) {
  SetOwnModulePathForTest(BCAM_PATH("/fixture/lib/libx.so"));
  SetHostProgramPathForTest(BCAM_PATH("/fixture/bin/host"));
  EXPECT_EQ(OwnModulePath(), BCAM_PATH("/fixture/lib/libx.so"));
  EXPECT_EQ(HostProgramPath(), BCAM_PATH("/fixture/bin/host"));
  // The replaced paths are process-wide; left in place, they would reach the tests that run later
  // in this program.
  SetOwnModulePathForTest(nullptr);
  SetHostProgramPathForTest(nullptr);
  EXPECT_NE(OwnModulePath(), BCAM_PATH("/fixture/lib/libx.so"));
}

TEST(ThreadTest, IdsDifferBetweenThreads) {
  std::set<uint32_t> ids{CurrentThreadId()};
  // The join comes before the set is read, so the two threads do not touch it at once and it needs
  // no lock. The first id belongs to a thread that is still running, so the system cannot have
  // given it out again.
  std::thread([&] { ids.insert(CurrentThreadId()); }).join();
  EXPECT_EQ(ids.size(), 2u);
}

TEST(ThreadTest, PriorityLevels) {
  // Runs on a thread of its own, so that the changed priority ends with it and the test runner
  // keeps its level.
  std::thread t([] {
    EXPECT_TRUE(SetCurrentThreadPriorityLevel(kPriorityNormal));
    EXPECT_FALSE(SetCurrentThreadPriorityLevel(7));
#if defined(_WIN32)
    EXPECT_TRUE(SetCurrentThreadPriorityLevel(kPriorityAboveNormal));
    EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_TRUE(SetCurrentThreadPriorityLevel(kPriorityHighest));
    EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
#else
    // The time-sharing policy accepts only priority 0: the thread keeps it.
    EXPECT_FALSE(SetCurrentThreadPriorityLevel(kPriorityAboveNormal));
    // Id 0 asks about the calling thread.
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
#endif
  });
  t.join();
}

TEST(ThreadTest, PriorityOfAnotherThreadByHandle) {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  // The thread parks on the condition variable so that its handle names a running thread during
  // the calls below; it may be joined only after them.
  std::thread t([&] {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return done; });
  });
  EXPECT_TRUE(SetThreadPriorityLevel(t.native_handle(), kPriorityNormal));
  EXPECT_FALSE(SetThreadPriorityLevel(t.native_handle(), -1));
#if defined(_WIN32)
  EXPECT_TRUE(SetThreadPriorityLevel(t.native_handle(), kPriorityHighest));
#endif
  {
    // Changed under the mutex, so the waiter cannot miss it between testing the predicate and
    // going to sleep.
    std::lock_guard<std::mutex> g(mutex);
    done = true;
  }
  cv.notify_all();
  t.join();
}

TEST(CpuFeaturesTest, MatchTheArchitecture) {
  const CpuFeatures& f = GetCpuFeatures();
#if defined(__x86_64__)
  // SSE2 belongs to the x86-64 baseline, so it is asserted outright; the later extensions depend
  // on the processor, and only their order is checked.
  EXPECT_TRUE(f.sse2);
  EXPECT_FALSE(f.neon);
  if (f.sse41) EXPECT_TRUE(f.ssse3);
#elif defined(__aarch64__)
  EXPECT_TRUE(f.neon);
  EXPECT_FALSE(f.sse2 || f.ssse3 || f.sse41 || f.avx2);
#endif
  // Both calls return the same object, not a fresh detection.
  EXPECT_EQ(&GetCpuFeatures(), &f);
}

TEST(LocalTimeTest, FieldsInRangeAndSeam) {
  LocalTime t = LocalTimeNow();
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
  const LocalTime fixed{2030, 12, 31, 23, 59, 58, 999};
  SetLocalTimeForTest(&fixed);
  EXPECT_EQ(LocalTimeNow().second, 58);
  // Cleared while `fixed` is still alive, so it does not matter whether the seam copies the value
  // or keeps the pointer.
  SetLocalTimeForTest(nullptr);
}

#if defined(_WIN32)
TEST(RegistryTest, ReadsTextAndNumbers) {
  const wchar_t* key = L"Software\\BrisomatcamTest\\Port";
  DWORD dword = 7;
  // Needs more than 32 bits, so a read that cut the number to a DWORD would fail below.
  uint64_t qword = 0x123456789ull;
  const wchar_t text[] = L"performance";
  // RegSetKeyValueW creates the key when it is absent, and the current user's hive needs no
  // elevated rights.
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"D", REG_DWORD, &dword, 4), ERROR_SUCCESS);
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Q", REG_QWORD, &qword, 8), ERROR_SUCCESS);
  // The size is in bytes and takes in the closing null, as REG_SZ expects: 12 characters of 2
  // bytes, 24 in all. The text read back is compared without that null.
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"S", REG_SZ, text, sizeof text), ERROR_SUCCESS);
  RegistryValue v;
  ASSERT_TRUE(RegistryRead(RegistryRoot::CurrentUser, key, L"D", &v));
  EXPECT_EQ(v.kind, RegistryValue::Kind::Number);
  EXPECT_EQ(v.number, 7u);
  ASSERT_TRUE(RegistryRead(RegistryRoot::CurrentUser, key, L"Q", &v));
  EXPECT_EQ(v.number, 0x123456789ull);
  ASSERT_TRUE(RegistryRead(RegistryRoot::CurrentUser, key, L"S", &v));
  EXPECT_EQ(v.kind, RegistryValue::Kind::Text);
  EXPECT_EQ(v.text, L"performance");
  // The limit of 8 is below the text's length in characters (11) as well as in bytes.
  EXPECT_FALSE(RegistryRead(RegistryRoot::CurrentUser, key, L"S", &v, 8)) << "over the limit";
  EXPECT_FALSE(RegistryRead(RegistryRoot::CurrentUser, key, L"missing", &v));
  EXPECT_FALSE(RegistryRead(RegistryRoot::LocalMachine, L"Software\\NoSuchKeyHere", L"x", &v));
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BrisomatcamTest");
}
#else
TEST(RegistryTest, AbsentOnLinux) {
  RegistryValue v;
  // Away from Windows the same call still compiles and answers false, so callers need no platform
  // switch around a read.
  EXPECT_FALSE(RegistryRead(RegistryRoot::LocalMachine, L"SYSTEM", L"LogLevel", &v));
}
#endif

}  // namespace
}  // namespace bcam::port
