#include "platform/linux/pcie/enum_xdma.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/log/log.h"
#include "pcie/channel/blocks.h"
#include "platform/linux/pcie/window.h"

namespace bcam::pcie {

bool XdmaUnit(const char* name, unsigned& unit) {
  static constexpr char kPrefix[] = "kjpciedrv", kSuffix[] = "_user";
  const size_t prefix = sizeof kPrefix - 1;
  if (std::strncmp(name, kPrefix, prefix) != 0) return false;
  const char* p = name + prefix;
  if (*p < '0' || *p > '9') return false;
  uint64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + unsigned(*p - '0');
    if (value > 0xFFFFFFFFu) return false;
  }
  if (std::strcmp(p, kSuffix) != 0) return false;
  unit = unsigned(value);
  return true;
}

void EnumXdma(ChannelMap& map, const std::string& devDir) {
  DIR* dir = opendir(devDir.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const std::string path = devDir + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) continue;
      break;
    }
    unsigned unit = 0;
    if (!S_ISCHR(st.st_mode) || !XdmaUnit(name, unit)) continue;
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      BCAM_LOG_ERROR("EnumXdma", "open, errno = %u", unsigned(errno));
      continue;
    }
    void* window = mmap(nullptr, kWindowBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (window == MAP_FAILED) {
      BCAM_LOG_ERROR("EnumXdma", "open, errno = %u", unsigned(errno));
      close(fd);
      continue;
    }
    char id[32];
    std::snprintf(id, sizeof id, "kjpciedrv%u", unit);
    auto channel = std::make_shared<PciBase>(id, std::make_unique<WindowMedium>(window));
    map.emplace(id, std::move(channel));  // a duplicate unit drops the new channel and its window
    close(fd);
  }
  closedir(dir);
}

void FindChannels(ChannelMap& map) { EnumXdma(map); }

}  // namespace bcam::pcie
