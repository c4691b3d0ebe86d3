// The command queue of the control connections: sequence numbers,
// coalescing of unanswered settings, results and their waits.
#include <gtest/gtest.h>

#include <thread>

#include "gige/net/queue.h"
#include "port/clock.h"

namespace bcam {
namespace {

// A command with a result object is one that somebody waits for, so coalescing must leave it in
// the queue.
GCmdPtr Cmd(uint32_t para, int32_t v, bool answered = false) {
  auto c = std::make_shared<GCmd>();
  c->para = para;
  c->val[0] = v;
  if (answered) c->result = std::make_shared<GRes>();
  return c;
}

TEST(GigeQueue, SequenceNumbersStartAtOne) {
  GQueue q;
  auto a = Cmd(5, 0), b = Cmd(5, 0);
  q.Append(a, false);
  q.Append(b, false);
  EXPECT_EQ(a->seq, 1u);
  EXPECT_EQ(b->seq, 2u);
}

TEST(GigeQueue, CoalescingKeepsTheNewestUnansweredSettingOfAPara) {
  EXPECT_TRUE(GigeIsCoalescingPara(12));
  EXPECT_TRUE(GigeIsCoalescingPara(4126));
  EXPECT_FALSE(GigeIsCoalescingPara(13));
  EXPECT_FALSE(GigeIsCoalescingPara(GIGE_PARA_RESEND_TRIGGER));
  GQueue q;
  q.Append(Cmd(12, 1), true);
  q.Append(Cmd(11, 7), true);
  q.Append(Cmd(12, 2), true);
  q.Append(Cmd(12, 3), true);  // drops the 2 behind it, not the 1 before the 11
  auto waited = Cmd(12, 4, true);
  q.Append(waited, true);  // a waited command is never dropped
  q.Append(Cmd(12, 5), true);
  // Taking the front 12 replaces it by the newest unanswered 12.
  GCmdPtr first = q.TakeFront();
  // The queue holds 1, 7, 3, the waited 4 and 5 at this point. The first take returns 5 in the
  // place of 1 and also removes 3, so only 7 and the waited command are left.
  EXPECT_EQ(first->para, 12u);
  EXPECT_EQ(first->val[0], 5);
  EXPECT_EQ(q.TakeFront()->val[0], 7);
  EXPECT_EQ(q.TakeFront(), waited);
  EXPECT_EQ(q.TakeFront(), nullptr);
}

// A timeout that comes after the reply must not overwrite the status or the bytes the waiter is
// about to read.
TEST(GigeQueue, TheFirstCompletionWins) {
  GRes r;
  const uint8_t reply[2] = {1, 2};
  r.CompleteWith(0, reply, 2);
  r.Complete(kGigeTimeout);
  EXPECT_EQ(r.Status(), 0);
  EXPECT_EQ(r.Reply(), (std::vector<uint8_t>{1, 2}));
}

TEST(GigeQueue, AWaiterEndsAtItsLimitOnTheClock) {
  port::ManualClock clock;
  port::ScopedClock use(clock);
  GCmd cmd;
  cmd.waiting = true;
  cmd.result = std::make_shared<GRes>();
  HRESULT hr = 0;
  std::thread waiter([&] { hr = GigeAwait(cmd, 75); });
  // The clock may move only once the thread is blocked on it. An earlier advance could be missed
  // by the waiter, and the join would then hang.
  clock.AwaitWaiters(1);
  clock.AdvanceMs(74);
  EXPECT_TRUE(cmd.Waiting());
  clock.AdvanceMs(1);
  waiter.join();
  EXPECT_EQ(hr, kGigeTimeout);
  EXPECT_FALSE(cmd.Waiting()) << "no longer retried for anybody";
}

// Both results are complete before the wait begins, so no clock has to move. The positive status 5
// is reported as 0.
TEST(GigeQueue, AWaiterGetsANegativeStatusAndZeroForTheRest) {
  GCmd cmd;
  cmd.result = std::make_shared<GRes>();
  cmd.result->Complete(5);
  EXPECT_EQ(GigeAwait(cmd, 10), 0);
  GCmd failed;
  failed.result = std::make_shared<GRes>();
  failed.result->Complete(BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(GigeAwait(failed, 10), BRISOMATCAM_E_INVALIDARG);
}

}  // namespace
}  // namespace bcam
