// Loading and attaching the XDP programs the library carries, and the print
// hook of libbpf and libxdp.
#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <linux/if_link.h>
#include <xdp/libxdp.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/log/log.h"
#include "platform/linux/gige/xdp/xdp.h"

namespace bcam::embedded {
extern const unsigned char k_qid_object[];
extern const size_t k_qid_objectSize;
extern const unsigned char k_xsk_object[];
extern const size_t k_xsk_objectSize;
}  // namespace bcam::embedded

namespace bcam::xdp {

ProgramBytes QidProgram() { return {embedded::k_qid_object, embedded::k_qid_objectSize}; }
ProgramBytes XskProgram() { return {embedded::k_xsk_object, embedded::k_xsk_objectSize}; }

bpf_object* load_object(const ProgramBytes& object) {
  constexpr const char* kTag = "load_object";
  bpf_object* obj = bpf_object__open_mem(object.bytes, object.size, nullptr);
  const long openError = libbpf_get_error(obj);
  if (obj == nullptr || openError != 0) {
    BCAM_LOG_ERROR(kTag, "failed to open, err = %d", obj == nullptr ? -errno : int(openError));
    return nullptr;
  }
  if (const int err = bpf_object__load(obj); err != 0) {
    BCAM_LOG_ERROR(kTag, "failed to load, err = %d", err);
    bpf_object__close(obj);
    return nullptr;
  }
  BCAM_LOG_DEBUG(kTag, "ok, len = %u", unsigned(object.size));
  return obj;
}

namespace {

bpf_program* XdpProgramOf(bpf_object* object) {
  bpf_program* prog = nullptr;
  bpf_object__for_each_program(prog, object) {
    if (std::strcmp(bpf_program__section_name(prog), "xdp") == 0) return prog;
  }
  return nullptr;
}

}  // namespace

int ProgramFd(bpf_object* object) {
  bpf_program* prog = object != nullptr ? XdpProgramOf(object) : nullptr;
  return prog != nullptr ? bpf_program__fd(prog) : -1;
}

int attach_prog(int ifindex, bpf_object* object) {
  constexpr const char* kTag = "attach_prog";
  const int prog = ProgramFd(object);
  if (prog < 0) {
    BCAM_LOG_ERROR(kTag, "open failed");
    return -1;
  }
  LIBBPF_OPTS(bpf_link_create_opts, opts, .flags = XDP_FLAGS_DRV_MODE);
  const int link = bpf_link_create(prog, ifindex, BPF_XDP, &opts);
  if (link < 0) {
    BCAM_LOG_ERROR(kTag, "attach failed, err = %d", link);
    return -1;
  }
  return link;
}

int MapFd(bpf_object* object, const char* name) {
  return object != nullptr ? bpf_object__find_map_fd_by_name(object, name) : -1;
}

int bpf_print(int level, const char* format, va_list args) {
  static constexpr bool (*kGate[3])() = {LogErrorOn, LogDebugOn, LogVerboseOn};
  if (level < 0 || level > 2 || !LogFileOpen() || !kGate[level]()) return 0;
  char text[1024];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return 0;
  // The libraries end their lines themselves; a message without a line end,
  // or one cut at the buffer, gets one so that the next line stands alone.
  const size_t kept = std::strlen(text);
  const bool ended = kept != 0 && text[kept - 1] == '\n' && size_t(n) == kept;
  LogWriteLine(text, !ended);
  return 0;
}

namespace {

int PrintBpf(enum libbpf_print_level level, const char* format, va_list args) {
  return bpf_print(int(level), format, args);
}
int PrintXdp(enum libxdp_print_level level, const char* format, va_list args) {
  return bpf_print(int(level), format, args);
}

}  // namespace

void InstallPrintHooks() {
  libbpf_set_print(PrintBpf);
  libxdp_set_print(PrintXdp);
}

}  // namespace bcam::xdp
