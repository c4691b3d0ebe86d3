// The AF_XDP bypass of one stream (GEng1), set up in two steps.
//
// The queue probe goes on the adapter with the flow before the start packet:
// the camera's first datagrams pass to the stream socket as ever, and the
// probe notes the receive queue they came in on. Once it has (the receive
// thread asks at each round, for at most 75 ms after the start), the UMEM
// and the AF_XDP socket are made on that queue, the socket enters the
// redirect program's map, and the link on the adapter is switched from the
// probe to the redirect in one step. A datagram is therefore either in the
// socket's buffer (before the switch) or in the ring (after it): nothing
// the camera sends in between is lost. Any step failing takes everything
// off the adapter again and leaves the stream on its socket.
#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/log/log.h"
#include "platform/linux/gige/net/linux.h"
#include "platform/linux/gige/xdp/ring.h"
#include "platform/linux/gige/xdp/xdp.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Long enough for the first packets of the flow on a loaded host; the frames
// come through the socket meanwhile.
constexpr int64_t kProbeMs = 1000;

class XdpBypass final : public gigeos::StreamBypass {
 public:
  XdpBypass(const GigeAdapterInfo& adapter, std::vector<xdp::GTuple> tuples, uint32_t packetSize, uint32_t buffers)
      : ifindex_(adapter.ifindex),
        ifname_(adapter.name),
        mode_(adapter.xdp),
        tuples_(std::move(tuples)),
        packetSize_(packetSize),
        buffers_(buffers) {}
  ~XdpBypass() override { cleanxdp(); }

  // The queue probe on the adapter with the flow; false when it cannot be.
  bool Begin() {
    qid_ = xdp::load_object(xdp::QidProgram());
    if (qid_ == nullptr) return false;
    link_ = xdp::attach_prog(ifindex_, qid_);
    return link_ >= 0 && WriteTuple(qid_);
  }

  bool Step() override {
    if (state_ != State::Probing) return state_ == State::Engaged;
    const int64_t now = port::NowMs();
    if (since_ < 0) since_ = now;
    uint32_t key = 0, queue = 0;
    if (bpf_map_lookup_elem(xdp::MapFd(qid_, "queue_map"), &key, &queue) == 0) {
      BCAM_LOG_DEBUG("get_qid", "ok, %d", int(queue));
      Engage(queue);
    } else if (now - since_ >= kProbeMs) {
      BCAM_LOG_ERROR("get_qid", "failed");
      Off();
    }
    return state_ == State::Engaged;
  }

  int Receive(std::span<gigeos::RecvSlot> slots, int& error) override {
    error = 0;
    return ring_->Receive(slots, malformed_);
  }
  GigeSocket Waitable() const override { return state_ == State::Engaged ? ring_->Fd() : kGigeNoSocket; }
  uint64_t Malformed() const override { return malformed_; }

 private:
  enum class State { Probing, Engaged, Off };

  bool WriteTuple(bpf_object* object) {
    for (uint32_t key = 0; key < tuples_.size(); ++key) {
      if (bpf_map_update_elem(xdp::MapFd(object, "tuple_map"), &key, &tuples_[key], BPF_ANY) != 0) {
        BCAM_LOG_ERROR("initxdp", "tuple, errno = %d", errno);
        return false;
      }
    }
    return true;
  }

  void Engage(uint32_t queue) {
    ring_ = std::make_unique<xdp::XskRing>();
    for (const xdp::GTuple& t : tuples_) ring_->AddPort(t.dst_port);
    if (!ring_->xsk_umem_new(packetSize_, buffers_)) return Off();
    xsk_ = xdp::load_object(xdp::XskProgram());
    if (xsk_ == nullptr) return Off();
    if (!ring_->xsk_socket_new(ifname_.c_str(), mode_, queue, xdp::MapFd(xsk_, "xsks_map"))) return Off();
    // The flow last: the socket is in the map and its fill ring full.
    if (!WriteTuple(xsk_)) return Off();
    if (const int err = bpf_link_update(link_, xdp::ProgramFd(xsk_), nullptr); err != 0) {
      BCAM_LOG_ERROR("attach_prog", "attach failed, err = %d", err);
      return Off();
    }
    bpf_object__close(qid_);
    qid_ = nullptr;
    state_ = State::Engaged;
    BCAM_LOG_DEBUG("initxdp", "ok, attach = %s, zerocopy = %s", get_xdp_attached(ifindex_), ring_->ZeroCopyReport());
  }

  void Off() {
    cleanxdp();
    state_ = State::Off;
  }

  void cleanxdp() {
    if (ring_ == nullptr && link_ < 0 && qid_ == nullptr && xsk_ == nullptr) return;
    BCAM_LOG_DEBUG("cleanxdp", "%s", ifname_.c_str());
    ring_.reset();
    if (link_ >= 0) close(link_);  // the program leaves the adapter with its link
    link_ = -1;
    if (qid_ != nullptr) bpf_object__close(qid_);
    if (xsk_ != nullptr) bpf_object__close(xsk_);
    qid_ = xsk_ = nullptr;
  }

  const int ifindex_;
  const std::string ifname_;
  const int mode_;
  const std::vector<xdp::GTuple> tuples_;  // entry i: the flow of receive socket i
  const uint32_t packetSize_;
  const uint32_t buffers_;
  State state_ = State::Probing;
  int64_t since_ = -1;
  bpf_object* qid_ = nullptr;
  bpf_object* xsk_ = nullptr;
  int link_ = -1;
  std::unique_ptr<xdp::XskRing> ring_;
  uint64_t malformed_ = 0;
};

}  // namespace

namespace gigeos {

std::unique_ptr<StreamBypass> OpenStreamBypass(const GigeAdapterInfo& adapter, const GigeEndpoint& camera,
                                               std::span<const GigeEndpoint> locals, uint32_t packetSize,
                                               uint32_t buffers) {
  if (!GigeXdpReady() || adapter.xdp == 0 || adapter.ifindex <= 0 || locals.empty() || locals.size() > 4)
    return nullptr;
  // The libraries speak through the log from their first call on.
  static std::once_flag hooks;
  std::call_once(hooks, xdp::InstallPrintHooks);
  if (xdp::XskRing::ChunkFor(packetSize) == 0) {
    BCAM_LOG_ERROR("xsk_umem_new", "packet size %u too large", packetSize);
    return nullptr;
  }
  std::vector<xdp::GTuple> tuples;
  for (const GigeEndpoint& local : locals) {
    xdp::GTuple t{};
    std::memcpy(&t.src_ip, camera.ip.data(), 4);
    std::memcpy(&t.dst_ip, local.ip.data(), 4);
    t.src_port = htons(camera.port);
    t.dst_port = htons(local.port);
    tuples.push_back(t);
  }
  auto bypass = std::make_unique<XdpBypass>(adapter, std::move(tuples), packetSize, buffers);
  if (!bypass->Begin()) return nullptr;
  return bypass;
}

}  // namespace gigeos
}  // namespace bcam
