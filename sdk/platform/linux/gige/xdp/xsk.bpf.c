/* The redirect: the stream flow goes to the AF_XDP socket of its receive
 * queue; with no socket on that queue it passes to the stack (the stream
 * socket still reads it), as does every other frame. */
#include "flow.bpf.h"

struct {
  __uint(type, BPF_MAP_TYPE_XSKMAP);
  __uint(max_entries, 1);
  __type(key, __u32);
  __type(value, __u32);
} xsks_map SEC(".maps");

SEC("xdp")
int xsk(struct xdp_md* ctx) {
  if (!is_flow(ctx)) return XDP_PASS;
  return bpf_redirect_map(&xsks_map, ctx->rx_queue_index, XDP_PASS);
}
