/*
 * Keeps the model rows and a parallel list of their public records, completes derived fields and
 * answers look-ups by product id, class or name. Static registration runs once, at load or on the
 * first look-up, and claims rows that also enter the list. Run-time additions do not enter it:
 * they are completed in a local copy, written to a free row under g_add_lock and published by
 * storing the class last. The product-id search takes no lock; it loads the class first and skips
 * a row while that is null.
 */
#include "foundation/models/table.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "foundation/log/log.h"
#include "foundation/models/rows.h"

namespace bcam {

static_assert(sizeof(VaskcamResolution) == 8);
static_assert(sizeof(VaskcamModelV2) == 176 && alignof(VaskcamModelV2) == 8);
static_assert(offsetof(VaskcamModelV2, flag) == 8 && offsetof(VaskcamModelV2, maxspeed) == 16 &&
              offsetof(VaskcamModelV2, preview) == 20 && offsetof(VaskcamModelV2, still) == 24 &&
              offsetof(VaskcamModelV2, maxfanspeed) == 28 && offsetof(VaskcamModelV2, ioctrol) == 32 &&
              offsetof(VaskcamModelV2, pixelwidth) == 36 && offsetof(VaskcamModelV2, pixelheight) == 40 &&
              offsetof(VaskcamModelV2, res) == 44);
static_assert(sizeof(VaskcamModel) == 152);
static_assert(offsetof(VaskcamModel, flag) == 8 && offsetof(VaskcamModel, maxspeed) == 12 &&
              offsetof(VaskcamModel, preview) == 16 && offsetof(VaskcamModel, still) == 20 &&
              offsetof(VaskcamModel, res) == 24);
static_assert(sizeof(ResolutionEntry) == 20);
static_assert(sizeof(ExposureLimitEntry) == 12);
static_assert(sizeof(ModelRow) == 584 && offsetof(ModelRow, model) == 8);

namespace {

// Zero at load; never freed.
ModelRow g_rows[kModelTableRows];
const VaskcamModelV2* g_list[kModelTableRows];
// Serialises claims and run-time additions with each other.
std::mutex g_add_lock;
std::once_flag g_registered;

// The acquire load pairs with the release store in PublishClass: a reader that sees the class also
// sees the fields written before it.
const char* LoadClass(const ModelRow& row) {
  return std::atomic_ref<const char* const>(row.model_class).load(std::memory_order_acquire);
}

void PublishClass(ModelRow& row, const char* model_class) {
  std::atomic_ref<const char*>(row.model_class).store(model_class, std::memory_order_release);
}

uint8_t MaxBitDepth(uint64_t flag, bool deep) {
  if (deep || (flag & MODEL_FLAG_RAW16)) return 16;
  if (flag & MODEL_FLAG_RAW14) return 14;
  if (flag & (MODEL_FLAG_RAW12 | MODEL_FLAG_GMCY12 | MODEL_FLAG_RAW12PACK)) return 12;
  if (flag & MODEL_FLAG_RAW11) return 11;
  if (flag & (MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK)) return 10;
  return 8;
}

ModelRow* ClaimLocked() {
  for (size_t i = 0; i < kModelTableRows; ++i) {
    const ModelRow& row = g_rows[i];
    // A row claimed but not yet filled may still lack a name and class; its list entry, set at the
    // claim, keeps it from being handed out twice.
    if (row.model.name == nullptr && g_list[i] == nullptr && row.model_class == nullptr) {
      g_list[i] = &g_rows[i].model;
      return &g_rows[i];
    }
  }
  return nullptr;
}

// Runs the registrations while the library loads. This object sits in the
// same translation unit as the table, so whatever links the table links the
// registrations with it.
struct LoadTimeRegistration {
  LoadTimeRegistration() { RegisterModels(); }
} g_load_time_registration;

}  // namespace

ModelRow ModelRowDefaults() {
  ModelRow row{};
  row.variant = 1;
  row.ae_step = 3;
  row.bayer = 4;
  row.black_level_auto_def = 1;
  row.fan_off_at_close = 1;
  row.field_count = 1;
  row.denoise_max = 100;
  row.cds_max = 15;
  row.sharpen_max = 500;
  row.hdr_k_def = 1;
  row.tec_target_def = 100;
  row.tec_target_min = -500;
  row.tec_target_max = 400;
  row.gain_min = 100;
  row.gain_max = 0;
  row.gain_def = 100;
  row.trigger_wait[0] = 102;
  row.trigger_wait[1] = 4000;
  row.trigger_wait[2] = 8000;
  return row;
}

void RegisterModels() { std::call_once(g_registered, RegisterStaticModels); }

ModelRow* ClaimModelRow() {
  // Does not call RegisterModels, unlike the look-ups: registration claims its rows through here
  // while the once flag is still running, and a nested call would deadlock.
  std::lock_guard<std::mutex> lock(g_add_lock);
  ModelRow* row = ClaimLocked();
  if (row == nullptr && LogErrorOn()) LogPrintf("%s: model table full", "ClaimModelRow");
  return row;
}

void CompleteModelInfo(VaskcamModelV2* record, bool deep) {
  // Valid only for a record that sits inside a ModelRow; with a free-standing VaskcamModelV2 this
  // would address other memory.
  ModelRow& row = *RowOf(record);
  VaskcamModelV2& m = row.model;
  if (!IsAccessoryModelFlag(m.flag)) {
    if (m.preview > kModelMaxResolutions) m.preview = kModelMaxResolutions;
    for (uint32_t i = 0; i < m.preview && row.res != nullptr; ++i) {
      m.res[i].width = row.res[i].width;
      m.res[i].height = row.res[i].height;
      // Width and height peak separately: 4000x1000 and 2000x3000 give 4000x3000, so frame_bytes
      // covers both.
      if (row.res[i].width > row.max_width) row.max_width = row.res[i].width;
      if (row.res[i].height > row.max_height) row.max_height = row.res[i].height;
    }
    if (row.frame_bytes == 0) {
      const uint32_t p = row.max_width * row.max_height;
      // Three-byte formats win over two-byte ones, giving the larger size. For 1920x1080 the
      // results are 6245376, 4163584 or, with neither, 2081792 bytes.
      if (m.flag & MODEL_FLAGS_THREE_BYTE)
        row.frame_bytes = (p + 8192) * 3;
      else if (m.flag & MODEL_FLAGS_TWO_BYTE_RAW)
        row.frame_bytes = 2 * p + 16384;
      else
        row.frame_bytes = p + 8192;
    }
    if (row.usb_block_size == 0 && IsUsbModelFlag(m.flag))
      row.usb_block_size = ((m.flag & MODEL_FLAG_USB30) && row.max_width >= 1024) ? 0x80000 : 0x40000;
    row.max_bit_depth = MaxBitDepth(m.flag, deep);
  }
  if (m.flag & MODEL_FLAG_DDR) m.flag |= MODEL_FLAG_BIT24;
  if ((m.flag & MODEL_FLAG_CGHDR) && !deep) m.flag |= MODEL_FLAG_CG;
  if (m.flag & (MODEL_FLAG_SENSOR1 | MODEL_FLAG_SENSOR2)) m.flag |= MODEL_FLAG_BIT36;
  row.sensor_modes = (m.flag & MODEL_FLAG_BINSKIP) ? 2 * m.preview - 1 : m.preview;
  row.old_model.name = m.name;
  row.old_model.flag = static_cast<uint32_t>(m.flag);
  row.old_model.maxspeed = m.maxspeed;
  row.old_model.preview = m.preview;
  row.old_model.still = m.still;
  std::memcpy(row.old_model.res, m.res, sizeof m.res);
}

bool UsbModelMatch(uint16_t vid, uint16_t pid, const ModelRow& row) {
  // Empty pid slots hold 0, so a zero id would match a row with an unused slot.
  if (pid == 0) return false;
  if (vid != 0x0547 && vid != 0 && !(vid == 0x04B4 && pid == 0x00E1)) return false;
  return row.pid[0] == pid || row.pid[1] == pid || row.pid[2] == pid;
}

const VaskcamModelV2* FindModelByPid(uint16_t pid) {
  RegisterModels();
  if (pid == 0) return nullptr;
  for (const ModelRow& row : g_rows) {
    if (LoadClass(row) == nullptr) continue;  // unused, or being added
    if (row.pid[0] == pid || row.pid[1] == pid || row.pid[2] == pid) return &row.model;
  }
  return nullptr;
}

const VaskcamModelV2* FindModelByProductId(uint16_t vid, uint16_t pid) {
  if (vid == 0 || pid == 0) return nullptr;
  if (vid != 0x0547 && !(vid == 0x04B4 && pid == 0x00E1)) return nullptr;
  return FindModelByPid(pid);
}

namespace {

// Fills free row i (the table's add lock held) from 'image'.
const VaskcamModelV2* AddRowLocked(size_t i, const ModelRow& image, const char* model_class, bool deep) {
  if (i == kModelTableRows) {
    BCAM_LOG_ERROR("FindOrAddModelByClass", "model table full, %s", model_class);
    return nullptr;
  }
  ModelRow prepared = image;
  // A null factory marks a row as added at run time; FindOrAddModelByName relies on it.
  prepared.factory = nullptr;
  // Cleared so that the row copy below cannot expose a class before the other fields are in place.
  prepared.model_class = nullptr;
  CompleteModelInfo(&prepared.model, deep);
  ModelRow& row = g_rows[i];
  row = prepared;
  // Stores the pointer, not the text, so the string must stay valid as long as the table is used.
  // A class in the image wins over the argument.
  PublishClass(row, image.model_class != nullptr ? image.model_class : model_class);
  return &row.model;
}

}  // namespace

const VaskcamModelV2* FindOrAddModelByClass(const char* model_class, const ModelRow& image, bool deep) {
  // Comes before the lock: registration takes g_add_lock itself to claim rows, so the reverse
  // order could deadlock.
  RegisterModels();
  if (model_class == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(g_add_lock);
  size_t i = 0;
  for (; i < kModelTableRows; ++i) {
    const char* cls = g_rows[i].model_class;
    // The first row without a class ends the search and is the slot to fill; a full table leaves i
    // at 2048, which AddRowLocked turns into null.
    if (cls == nullptr) break;
    if (std::strcmp(cls, model_class) == 0) return &g_rows[i].model;
  }
  return AddRowLocked(i, image, model_class, deep);
}

const VaskcamModelV2* FindOrAddModelByName(const char* model_name, const ModelRow& image, bool deep) {
  RegisterModels();
  if (model_name == nullptr) return nullptr;
  const char* image_class = image.model_class != nullptr ? image.model_class : model_name;
  std::lock_guard<std::mutex> lock(g_add_lock);
  {
    // Widens each byte as unsigned, so values above 127 do not turn negative; both texts must end
    // together, so ABC does not match ABCD.
    const auto sameName = [model_name](const BrisomatcamChar* name) {
      if (name == nullptr) return false;
      size_t k = 0;
      for (; model_name[k] != 0; ++k)
        if (name[k] != BrisomatcamChar(static_cast<unsigned char>(model_name[k]))) return false;
      return name[k] == 0;
    };
    const ModelRow* runTime = nullptr;
    size_t i = 0;
    for (; i < kModelTableRows; ++i) {
      const char* cls = g_rows[i].model_class;
      if (cls == nullptr) break;
      if (std::strcmp(cls, model_name) == 0) return &g_rows[i].model;
      // Only remembered, not returned: a later row whose class is the name itself takes
      // precedence.
      if (runTime == nullptr && g_rows[i].factory == nullptr && std::strcmp(cls, image_class) == 0 &&
          sameName(g_rows[i].model.name))
        runTime = &g_rows[i];
    }
    if (runTime != nullptr) return &runTime->model;
    ModelRow named = image;
    named.model_class = image_class;
    return AddRowLocked(i, named, image_class, deep);
  }
}

const VaskcamModelV2** ModelList() {
  RegisterModels();
  return g_list;
}

size_t ModelListSize() {
  RegisterModels();
  // Counts claimed rows; run-time rows have no list entry, whereas NamedRowCount goes by the name
  // and can include them.
  size_t n = 0;
  while (n < kModelTableRows && g_list[n] != nullptr) ++n;
  return n;
}

size_t NamedRowCount() {
  RegisterModels();
  size_t n = 0;
  while (n < kModelTableRows && g_rows[n].model.name != nullptr) ++n;
  return n;
}

// No range check: i must be below 2048.
const ModelRow& ModelRowAt(size_t i) { return g_rows[i]; }

void ScaleUsbBlockSizes(uint32_t percent) {
  RegisterModels();
  // Values outside 10 to 1000 change nothing. Scaling works on the current size, so 50 applied
  // twice leaves about a quarter.
  if (percent == 100 || percent < 10 || percent > 1000) return;
  for (ModelRow& row : g_rows) {
    if (LoadClass(row) == nullptr || !IsUsbModelFlag(row.model.flag)) continue;
    row.usb_block_size = ScaledBlockSize(row.usb_block_size, percent, (row.model.flag & MODEL_FLAG_USB30) != 0);
  }
}

uint32_t ScaledBlockSize(uint32_t blockSize, uint32_t percent, bool usb3) {
  const uint64_t unit = usb3 ? 1024 : 512;
  // 64-bit product: a block size times up to 1000 need not fit 32 bits.
  uint64_t scaled = uint64_t(percent) * blockSize / 100;
  // Rounds up with a mask, which needs a power-of-two unit: 262144 at 33 percent is 86507, then
  // 87040 on USB 3 or 86528 otherwise.
  scaled = (scaled + unit - 1) & ~(unit - 1);
  // Rounding came first, so just a product of 0 falls below the unit; a row with size 0 stays at
  // 0.
  if (scaled < unit || scaled > UINT32_MAX) return blockSize;
  return uint32_t(scaled);
}

}  // namespace bcam
