/* The queue probe: notes on which receive queue of the adapter the stream
 * flow arrives, and passes every frame on. */
#include "flow.bpf.h"

struct {
  __uint(type, BPF_MAP_TYPE_HASH);
  __uint(max_entries, 1);
  __type(key, __u32);
  __type(value, __u32);
} queue_map SEC(".maps");

SEC("xdp")
int qid(struct xdp_md* ctx) {
  if (is_flow(ctx)) {
    __u32 key = 0, queue = ctx->rx_queue_index;
    bpf_map_update_elem(&queue_map, &key, &queue, BPF_ANY);
  }
  return XDP_PASS;
}
