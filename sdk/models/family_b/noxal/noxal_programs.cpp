/*
 * Derives the NOXAL start-up tables from the base tables and sends programs of register pairs
 * through whichever bridge a unit has. Derive edits copies of the base tables once; the pair
 * builders fill a caller's array for shutter, gain and window; SendNoxalProgram turns such a list
 * into single commands, a command list or one bulk of triples. The builders write nothing to the
 * device, so their output has no effect until it is sent.
 */
#include "models/family_b/noxal/noxal_programs.h"

#include <algorithm>

#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "models/family_b/bridge_list.h"
#include "models/family_b/noxal/cnoxal01_tables.h"
#include "models/family_b/sony_command_port.h"
#include "usb/sensors/sony_cmos.h"

namespace bcam {

namespace {

constexpr RegPair kNoxalBlack16 = Bank(kNoxalLevelBank, kNoxalBlackLowReg, 0x10);
constexpr uint16_t kNoxalV4ModeWord = 0x0400;
constexpr size_t kNoxalBlackRows = 2;  // the last two rows of C

std::vector<RegPair> Copy(std::span<const RegPair> t) { return {t.begin(), t.end()}; }

// `t` without the pair `drop`.
std::vector<RegPair> Without(std::span<const RegPair> t, RegPair drop) {
  // Word and value must both match, so a write of another value to the same bank register stays.
  std::vector<RegPair> out;
  for (const RegPair& p : t)
    if (p.reg != drop.reg || p.value != drop.value) out.push_back(p);
  return out;
}

// `t` with the register of `row` (same word, same bank register) set to its value.
std::vector<RegPair> With(std::vector<RegPair> t, RegPair row) {
  // The high byte of a bank pair's value is the bank register, the low byte its data:
  // kNoxalBlack16 matches word 0x1007 with 0xc0 on top and leaves 0xc010. A register the table
  // lacks is not added.
  for (RegPair& p : t)
    if (p.reg == row.reg && (p.value >> 8) == (row.value >> 8)) p = row;
  return t;
}

// The bank writes of table E (the pairs before its first sleep).
std::vector<RegPair> BankWritesOfE() {
  std::vector<RegPair> out;
  for (const RegPair& p : kNoxalTableE) {
    if (p.reg == kSleepReg) break;
    out.push_back(p);
  }
  return out;
}

std::vector<RegPair> Then(std::vector<RegPair> t, std::initializer_list<RegPair> more) {
  t.insert(t.end(), more.begin(), more.end());
  return t;
}

NoxalTables Derive() {
  NoxalTables t;
  t.aV4 = Without(kNoxalTableA, Bank(0x04, 0x30, 0x31));
  t.bV4 = Copy(kNoxalTableB);
  t.c01V4 = Copy(kNoxalTableC.first(kNoxalTableC.size() - kNoxalBlackRows));
  t.c02V4 = With(Copy(kNoxalTableC), kNoxalBlack16);
  t.dV4 = Then(Copy(kNoxalTableD), {{kNoxalV4ModeWord, 0}});
  t.eV4 = Then(BankWritesOfE(), {{kSleepReg, 25}});
  t.c3 = With(With(Copy(kNoxalTableC), Bank(0x06, 0x44, 0x01)), Bank(0x06, 0x45, 0x01));
  t.e3 = Then(BankWritesOfE(), {{kSleepReg, 10}});
  t.a3V4 = {{kSleepReg, 10}};
  const std::vector<RegPair> a3 = Without(kNoxalTableA3, Bank(0x04, 0x30, 0x21));
  t.a3V4.insert(t.a3V4.end(), a3.begin(), a3.end());
  // Built from c3, so it must come after the line that fills c3.
  t.c3V4 = With(t.c3, kNoxalBlack16);
  t.e3V4 = BankWritesOfE();
  return t;
}

// Width 3200 plus 16 is 3216 = 0x0c90, so register 0x24 gets 0x90 and 0x25 gets 0x0c.
constexpr WindowField kNoxalSensorRows[] = {
    BankField(3, 0x04, WindowQuantity::Fixed, 3),           BankField(3, 0x20, WindowQuantity::X),
    BankField(3, 0x21, WindowQuantity::X, 0, 8, 0x1f),      BankField(3, 0x22, WindowQuantity::Y),
    BankField(3, 0x23, WindowQuantity::Y, 0, 8, 0x0f),      BankField(3, 0x24, WindowQuantity::Width, 16),
    BankField(3, 0x25, WindowQuantity::Width, 16, 8, 0x1f), BankField(3, 0x26, WindowQuantity::Height, 8),
    BankField(3, 0x27, WindowQuantity::Height, 8, 8, 0x0f),
};
constexpr WindowField kNoxalBinnedRows[] = {
    BankField(3, 0x04, WindowQuantity::Fixed, 0),
    BankField(3, 0x05, WindowQuantity::Fixed, 0),
};

}  // namespace

const std::span<const WindowField> kNoxalSensorWindow(kNoxalSensorRows);
const std::span<const WindowField> kNoxalBinnedWindow(kNoxalBinnedRows);

const NoxalTables& NoxalDerivedTables() {
  static const NoxalTables tables = Derive();
  return tables;
}

HRESULT SendNoxalProgram(CSonyCmos& device, NoxalBridge bridge, std::span<const RegPair> program) {
  if (bridge == NoxalBridge::Pairs) {
    SonyCommandPort port(device);
    return WalkTable(port, program);
  }
  std::vector<uint16_t> words;
  words.reserve(program.size() * 3);
  for (const RegPair& p : program) {
    if (bridge == NoxalBridge::PairList)
      words.insert(words.end(), {p.reg, p.value});
    else if (p.reg == kSleepReg)
      words.insert(words.end(), {kNoxalSleepTarget, kSleepReg, p.value});
    else
      words.insert(words.end(), {kTripleBridge, p.reg, p.value});
  }
  // WriteCmdList takes the count in 16-bit words, bWriteHwBulk in bytes: five shutter pairs are 10
  // words as a list, but 15 words, so 30 bytes, as triples.
  const uint32_t count = uint32_t(words.size());
  if (bridge == NoxalBridge::PairList) return device.WriteCmdList(words.data(), count);
  return device.bWriteHwBulk(count * 2, words.data());
}

// The hold makes the three bytes take effect together. S = 0x012345 goes out as 0x45, 0x23, 0x01;
// bits above the 24th are dropped.
void NoxalShutterPairs(uint32_t s, RegPair out[5]) {
  out[0] = Bank(kNoxalControlBank, kNoxalHoldReg, 1);
  out[1] = Bank(0x04, 0x40, uint8_t(s));
  out[2] = Bank(0x04, 0x41, uint8_t(s >> 8));
  out[3] = Bank(0x04, 0x42, uint8_t(s >> 16));
  out[4] = Bank(kNoxalControlBank, kNoxalHoldReg, 0);
}

// Nine bits reach the sensor, so v must lie in 0 to 511: 300 = 0x12c gives 0x2c and 1.
void NoxalGainPairs(int32_t v, RegPair out[4]) {
  out[0] = Bank(kNoxalControlBank, kNoxalHoldReg, 1);
  out[1] = Bank(kNoxalLevelBank, 0x14, uint8_t(v & 0xff));
  out[2] = Bank(kNoxalLevelBank, 0x15, uint8_t((v >> 8) & 1));
  out[3] = Bank(kNoxalControlBank, kNoxalHoldReg, 0);
}

HRESULT SetNoxalConversionGain(RegisterPort& sensor, PlBase* layer, uint8_t on) {
  const RegPair cg = Bank(kNoxalLevelBank, kNoxalConversionGainReg, on != 0 ? 1 : 0);
  const HRESULT hr = sensor.Write(cg.reg, cg.value);
  if (hr < 0) {
    BCAM_LOG_ERROR("bSetConversionGain", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  return layer != nullptr ? layer->CallExpoGain() : BRISOMATCAM_S_OK;
}

size_t NoxalWindowPairs(std::span<const WindowField> sensorRows, std::span<const WindowField> bridgeWords,
                        const WindowRect& window, RegPair* out, size_t capacity) {
  // The bridge words follow directly after the sensor rows and get only the room those left in
  // `out`.
  const size_t n = WindowFieldPairs(sensorRows, window, out, capacity);
  return n + WindowFieldPairs(bridgeWords, window, out + n, capacity - n);
}

}  // namespace bcam
