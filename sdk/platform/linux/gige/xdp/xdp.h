// The pieces of the GigE AF_XDP path (Linux): the two XDP programs the
// library carries (the queue probe "qid" and the redirect "xsk"), their
// loading and attaching, the AF_XDP socket with its memory area, and the
// print hook that routes libbpf's and libxdp's messages into the log.
//
// A program is attached as a BPF link in driver mode: the link ends with
// the process, so that a process that dies while streaming leaves nothing
// on the adapter (a program attached the other way stays and blocks every
// later attach).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct bpf_object;

namespace bcam::xdp {

// The flow the programs match (network byte order): the camera's stream
// datagrams to the stream socket.
struct GTuple {
  uint32_t src_ip;
  uint32_t dst_ip;
  uint16_t src_port;
  uint16_t dst_port;
};
static_assert(sizeof(GTuple) == 12);

// The compiled programs carried in the library.
struct ProgramBytes {
  const unsigned char* bytes;
  size_t size;
};
ProgramBytes QidProgram();
ProgramBytes XskProgram();

// Opens and loads an object from memory; null (logged) when it fails.
bpf_object* load_object(const ProgramBytes& object);
// Attaches the object's "xdp" program to the interface in driver mode;
// the link's descriptor, or -1 (logged).
int attach_prog(int ifindex, bpf_object* object);
// The descriptor of the object's "xdp" program (-1 when none).
int ProgramFd(bpf_object* object);
// The descriptor of a map of the object (-1 when none).
int MapFd(bpf_object* object, const char* name);

// The print hook of both libraries: a message passes when a log file is
// open and the log flags allow its level (0 warning, 1 information, 2
// debug), formatted into 1024 bytes.
int bpf_print(int level, const char* format, va_list args);
// Installs bpf_print in libbpf and libxdp (done once, by the first stream
// that tries the AF_XDP path: nothing else calls them).
void InstallPrintHooks();

}  // namespace bcam::xdp
