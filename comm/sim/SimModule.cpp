/*
 * Emulates a module's side of the download, one received byte at a time. Receive applies echoes
 * and per-byte faults, then passes bytes at the model's baud to ReceiveTM1 or
 * ReceiveSecondGeneration. These move m_state through identification, slot choice, loading and
 * running, storing accepted data in per-slot EEPROM images. Tick produces timed output from the
 * m_next times, which NextTick reports to the line loop. LineOpened and LineClosed gate Tick, and
 * for a TM1 LineOpened also resets it.
 */
#include "SimModule.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr std::uint8_t kErasedByte = 0xFF;  // EEPROM content before the first write

bool ChecksumOk(const TSimBytes& packet) {
  // A packet is good when its bytes, the checksum included, add up to a multiple of 256.
  return std::accumulate(packet.begin(), packet.end(), 0u) % 256 == 0;
}

}  // namespace

TSimModule::TSimModule(const TSimOptions& options)
    : m_options(options), m_facts(FactsOf(options.Model)) {
  int size = m_options.Model == TModuleModel::TM1 ? kTM1ImageSize : kEepromSize;
  for (TSimBytes& image : m_eeprom) image.assign(size, kErasedByte);
}

// The programming cable of the second generation echoes every byte; a TM1 has no cable
// echo, its loader echoes each image byte itself.
bool TSimModule::EchoesAt(int lineBaud) const {
  return !m_options.Silent && !m_options.NoEcho && m_options.Model != TModuleModel::TM1;
}

void TSimModule::Answer(std::uint8_t byte, TSimBytes& out) {
  if (m_options.Silent) return;
  if (m_options.Garbage) {
    // One xorshift step per faulty answer. If the result equals the correct byte it is inverted,
    // so a garbage answer is never right.
    m_noise ^= m_noise << 13;
    m_noise ^= m_noise >> 17;
    m_noise ^= m_noise << 5;
    auto wrong = static_cast<std::uint8_t>(m_noise);
    byte = wrong == byte ? static_cast<std::uint8_t>(~byte) : wrong;
  }
  out.push_back(byte);
}

void TSimModule::Receive(std::uint8_t byte, int lineBaud, TSimClock::time_point now,
                         TSimBytes& out) {
  if (m_vanished) return;
  bool loadingTM1 = m_options.Model == TModuleModel::TM1 && m_state == TState::Loading &&
                    lineBaud == m_facts.Baud;
  // The 1-based number of the image byte now arriving, counted the same way as the fault options.
  int imageByte = m_tm1Address + 1;
  if (EchoesAt(lineBaud)) out.push_back(byte);
  // A TM1 image byte's faults strike its echo, the only check a TM1 download has.
  if (loadingTM1 && !m_options.NoEcho && m_options.NoReplyAt != imageByte)
    Answer(m_options.VerifyFailAt == imageByte ? static_cast<std::uint8_t>(~byte) : byte, out);
  // Bytes at another baud, or sent to a module of model None, get only the echoes above.
  if (m_options.Model == TModuleModel::None || lineBaud != m_facts.Baud) return;
  if (loadingTM1 && m_options.VanishAt == imageByte) {
    m_vanished = true;
    Record("vanish", 0, imageByte);
    return;
  }
  if (m_options.Model == TModuleModel::TM1)
    ReceiveTM1(byte, now);
  else
    ReceiveSecondGeneration(byte, now, out);
}

void TSimModule::ReceiveSecondGeneration(std::uint8_t byte, TSimClock::time_point now,
                                         TSimBytes& out) {
  // Inside a packet every byte is data, even one equal to an ID byte, until kPacketSize bytes are
  // in.
  if (!m_packet.empty()) {
    m_packet.push_back(byte);
    if (m_packet.size() == kPacketSize) FinishPacket(out);
    return;
  }
  if (m_options.Model == TModuleModel::TM2 ? IdentifyTM2(byte, out) : byte == m_facts.IdByte) {
    if (m_options.Model != TModuleModel::TM2) Identify(byte, out);
    return;
  }
  // A slot byte is taken only after identification. A byte at or above kPacketBlockBase starts a
  // packet.
  if (m_state == TState::AwaitSlot && byte < kProgramSlotCount) {
    SelectSlot(byte);
  } else if (m_state == TState::Loading && byte >= kPacketBlockBase) {
    m_packet.push_back(byte);
  } else if (m_state == TState::Loading && byte == m_facts.FinalByte) {
    StartProgram(now);
  }
}

// TM2 answers "T", "M", "2" with their two's complements and 00h with its version byte.
bool TSimModule::IdentifyTM2(std::uint8_t byte, TSimBytes& out) {
  // After the full sequence, the version request ends identification. Any other byte starts the
  // match over.
  if (m_tm2Stage == static_cast<int>(kTM2IdSequence.size())) {
    m_tm2Stage = 0;
    if (byte == kTM2VersionRequest) {
      m_state = TState::Idle;
      if (m_options.NoVersion) {
        Record("identify");
        return true;
      }
      Answer(m_options.VersionByte, out);
      Record("identify", -1, 0, {m_options.VersionByte});
      // A TM2 holds one program and takes its packets without a slot byte.
      m_slot = 0;
      m_packetNumber = 0;
      m_state = TState::Loading;
      return true;
    }
  }
  // A wrong byte restarts the match and is then tried as the first byte of the sequence, so a
  // restart is not lost.
  if (byte != kTM2IdSequence[m_tm2Stage]) m_tm2Stage = 0;
  if (byte != kTM2IdSequence[m_tm2Stage]) return false;
  // Example: 0x54 is answered with 256 - 0x54 = 0xAC.
  Answer(static_cast<std::uint8_t>(256 - byte), out);
  ++m_tm2Stage;
  return true;
}

void TSimModule::Identify(std::uint8_t byte, TSimBytes& out) {
  m_state = TState::Idle;
  if (m_options.NoVersion) {
    Record("identify");
    return;
  }
  std::uint8_t reply = ReplyOf(m_options.Model, m_options.VersionMinor, m_options.Pins24);
  Answer(reply, out);
  Record("identify", -1, 0, {reply});
  // Only after a version reply does the module wait for a slot; with NoVersion it stays Idle.
  m_state = TState::AwaitSlot;
}

void TSimModule::SelectSlot(int slot) {
  m_slot = slot;
  m_packetNumber = 0;
  m_state = TState::Loading;
  Record("slot", slot);
}

void TSimModule::FinishPacket(TSimBytes& out) {
  TSimEvent event{"packet", m_slot, ++m_packetNumber, {}, {}};
  event.Bytes.swap(m_packet);
  const TSimBytes& packet = event.Bytes;
  auto store = [&] {
    // The block's distance from kPacketBlockBase times kPacketDataSize gives the image offset. The
    // first and last packet bytes are not stored.
    int address = (packet[0] - kPacketBlockBase) * kPacketDataSize;
    std::copy(packet.begin() + 1, packet.end() - 1, m_eeprom[m_slot].begin() + address);
    m_written[m_slot] = true;
  };
  // The faults are tried in this order, so a packet gets at most one. A missing reply still stores
  // the data.
  if (m_options.VanishAt == event.Packet) {
    m_vanished = true;
    event.Kind = "vanish";
  } else if (m_options.VerifyFailAt == event.Packet) {
    Answer(kPacketVerifyFailed, out);
    event.Result = "verify-failed";
  } else if (m_options.NoReplyAt == event.Packet) {
    store();
    event.Result = "no-reply";
  } else if (!ChecksumOk(packet)) {
    Answer(kPacketVerifyFailed, out);
    event.Result = "bad-checksum";
  } else {
    store();
    Answer(kPacketAccepted, out);
    event.Result = "accepted";
  }
  m_events.push_back(std::move(event));
}

// TM1: AAh starts the image, 256 bytes follow from address 0, FFh starts the program.
void TSimModule::ReceiveTM1(std::uint8_t byte, TSimClock::time_point now) {
  switch (m_state) {
    case TState::Idle:
      if (byte != kTM1LoadByte) return;
      m_state = TState::Loading;
      m_tm1Address = 0;
      Record("load", 0);
      return;
    case TState::Loading:
      // After the last address the module waits only for the final byte.
      m_eeprom[0][m_tm1Address++] = byte;
      m_written[0] = true;
      if (m_tm1Address == kTM1ImageSize) m_state = TState::Loaded;
      return;
    case TState::Loaded:
      if (byte == m_facts.FinalByte) StartProgram(now);
      return;
    default:
      return;
  }
}

void TSimModule::StartProgram(TSimClock::time_point now) {
  m_state = TState::Running;
  Record("run", m_slot);
  m_nextOutput = m_options.OutputText.empty() ? TSimClock::time_point::max() : now;
  bool reports = m_options.Model == TModuleModel::TM1 && m_options.TM1Reports;
  m_nextReport = reports ? now : TSimClock::time_point::max();
}

void TSimModule::SendTM1Burst(std::uint8_t mark, TSimBytes& out) {
  for (int i = 0; i < kTM1SyncCount; ++i) Answer(kTM1SyncByte, out);
  Answer(mark, out);
}

void TSimModule::Tick(TSimClock::time_point now, int lineBaud, TSimBytes& out) {
  if (m_vanished || !m_lineOpen) return;
  bool atModelBaud = lineBaud == m_facts.Baud;
  // Rescheduled every period even when no burst is sent, so a busy module, or one at the wrong
  // baud, keeps the rhythm.
  if (now >= m_nextBurst) {
    m_nextBurst = now + kTM1BootPeriod;
    if (m_state == TState::Idle && atModelBaud) {
      SendTM1Burst(kTM1ResetMark, out);
      if (!m_options.NoVersion) Answer(m_options.VersionByte, out);
    }
  }
  if (now >= m_nextReport) {
    m_nextReport = now + kTM1ReportPeriod;
    if (atModelBaud) {
      SendTM1Burst(kTM1ReportMark, out);
      for (int i = 0; i < kTM1ReportSize; ++i) Answer(static_cast<std::uint8_t>(0x40 + i), out);
    }
  }
  if (now >= m_nextOutput) {
    // An OutputEveryMs of 0 sends the text only once.
    m_nextOutput = m_options.OutputEveryMs > 0
                       ? now + std::chrono::milliseconds(m_options.OutputEveryMs)
                       : TSimClock::time_point::max();
    for (char c : m_options.OutputText) Answer(static_cast<std::uint8_t>(c), out);
  }
}

TSimClock::time_point TSimModule::NextTick() const {
  if (m_vanished || !m_lineOpen) return TSimClock::time_point::max();
  return std::min({m_nextBurst, m_nextReport, m_nextOutput});
}

void TSimModule::LineOpened(TSimClock::time_point now) {
  m_lineOpen = true;
  m_tm2Stage = 0;
  // A packet cut short by the reopen is dropped, so the next bytes are not taken as its rest.
  m_packet.clear();
  Record("open");
  if (m_options.Model != TModuleModel::TM1) return;
  // Reopening the port is the only reset a TM1 on a pseudo-terminal gets.
  m_state = TState::Idle;
  m_nextBurst = now;
  // Reports and text stay off until the program is started again.
  m_nextReport = TSimClock::time_point::max();
  m_nextOutput = TSimClock::time_point::max();
}

void TSimModule::LineClosed() {
  m_lineOpen = false;
  Record("close");
}
