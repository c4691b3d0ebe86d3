/* The stream flow both XDP programs match: the camera's datagrams to the
 * stream socket (addresses and ports in network byte order), and the frame
 * parse they share. Compiled for the BPF target only. */
#ifndef BCAM_XDP_FLOW_BPF_H
#define BCAM_XDP_FLOW_BPF_H

#include <linux/bpf.h>
#include <linux/if_ether.h>
#include <linux/in.h>
#include <linux/ip.h>
#include <linux/udp.h>
#include <bpf/bpf_helpers.h>
#include <bpf/bpf_endian.h>

struct gtuple {
  __u32 src_ip;   /* the camera */
  __u32 dst_ip;   /* the stream socket */
  __u16 src_port; /* the camera's stream port */
  __u16 dst_port; /* the stream socket's port */
};

/* Entry i: the flow of receive socket i (one for a camera streaming to one
 * socket, four for one streaming to four). */
struct {
  __uint(type, BPF_MAP_TYPE_HASH);
  __uint(max_entries, 4);
  __type(key, __u32);
  __type(value, struct gtuple);
} tuple_map SEC(".maps");

/* 1 when the frame is a whole, unfragmented IPv4 UDP datagram of one of the
 * flows in tuple_map (the camera to a stream socket). Anything else - short
 * frames, other protocols, headers shorter than 20 bytes, fragments, a UDP
 * header past the end - is not the flow. */
static __always_inline int is_flow(struct xdp_md* ctx) {
  void* data = (void*)(long)ctx->data;
  void* end = (void*)(long)ctx->data_end;
  if (data + sizeof(struct ethhdr) + sizeof(struct iphdr) + sizeof(struct udphdr) > end) return 0;
  struct ethhdr* eth = data;
  if (eth->h_proto != bpf_htons(ETH_P_IP)) return 0;
  struct iphdr* ip = data + sizeof(struct ethhdr);
  if (ip->protocol != IPPROTO_UDP || ip->ihl < 5) return 0;
  if ((ip->frag_off & bpf_htons(0x3fff)) != 0) return 0; /* more fragments, or an offset */
  struct udphdr* udp = (void*)ip + ip->ihl * 4;
  if ((void*)(udp + 1) > end) return 0;
#pragma unroll
  for (__u32 i = 0; i < 4; ++i) {
    __u32 key = i;
    struct gtuple* t = bpf_map_lookup_elem(&tuple_map, &key);
    if (!t) break;
    if (ip->saddr == t->src_ip && ip->daddr == t->dst_ip && udp->source == t->src_port && udp->dest == t->dst_port)
      return 1;
  }
  return 0;
}

char _license[] SEC("license") = "GPL";

#endif
