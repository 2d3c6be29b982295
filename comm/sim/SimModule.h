#pragma once
// The simulated module and its programming line: the cable's echo, the module's
// identification answers, program slots, packet checks, EEPROM and the running program.
// No I/O: the caller feeds received bytes and sends what comes back.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "SimOptions.h"

using TSimClock = std::chrono::steady_clock;
using TSimBytes = std::vector<std::uint8_t>;

inline constexpr std::chrono::milliseconds kTM1BootPeriod{100};   // between sync bursts
inline constexpr std::chrono::milliseconds kTM1ReportPeriod{50};  // between program reports

struct TSimEvent {
  std::string Kind;    // open, close, identify, slot, packet, load, run, vanish
  int Slot = -1;
  int Packet = 0;      // packet number from 1 within the slot download
  TSimBytes Bytes;     // the packet, or the identification answer
  std::string Result;  // packet: accepted, verify-failed, bad-checksum, no-reply
};

class TSimModule {
 public:
  explicit TSimModule(const TSimOptions& options);

  // A byte arrived while the port was set to lineBaud; appends what goes back on the line.
  void Receive(std::uint8_t byte, int lineBaud, TSimClock::time_point now, TSimBytes& out);
  // Appends what the module sends on its own by now (TM1 sync, program output).
  void Tick(TSimClock::time_point now, int lineBaud, TSimBytes& out);
  // When Tick has something to do next; time_point::max() when never.
  TSimClock::time_point NextTick() const;
  void LineOpened(TSimClock::time_point now);
  void LineClosed();

  bool Vanished() const { return m_vanished; }
  const std::vector<TSimEvent>& Events() const { return m_events; }
  // Program slots that received data; a TM2 and a TM1 have slot 0 only.
  bool SlotWritten(int slot) const { return m_written[slot]; }
  const TSimBytes& Eeprom(int slot) const { return m_eeprom[slot]; }

 private:
  enum class TState { Idle, AwaitSlot, Loading, Loaded, Running };

  bool EchoesAt(int lineBaud) const;
  void Answer(std::uint8_t byte, TSimBytes& out);
  void ReceiveSecondGeneration(std::uint8_t byte, TSimClock::time_point now, TSimBytes& out);
  bool IdentifyTM2(std::uint8_t byte, TSimBytes& out);
  void Identify(std::uint8_t byte, TSimBytes& out);
  void SelectSlot(int slot);
  void FinishPacket(TSimBytes& out);
  void ReceiveTM1(std::uint8_t byte, TSimClock::time_point now);
  void StartProgram(TSimClock::time_point now);
  void SendTM1Burst(std::uint8_t mark, TSimBytes& out);
  void Record(const char* kind, int slot = -1, int packet = 0, TSimBytes bytes = {}) {
    m_events.push_back({kind, slot, packet, std::move(bytes), {}});
  }

  TSimOptions m_options;
  const TModelFacts& m_facts;
  TState m_state = TState::Idle;
  int m_tm2Stage = 0;  // TM2 identification bytes answered so far
  int m_slot = 0;
  int m_packetNumber = 0;
  TSimBytes m_packet;
  int m_tm1Address = 0;
  bool m_lineOpen = false;
  bool m_vanished = false;
  std::uint32_t m_noise = 0x2545F491;
  TSimClock::time_point m_nextBurst = TSimClock::time_point::max();
  TSimClock::time_point m_nextOutput = TSimClock::time_point::max();
  TSimClock::time_point m_nextReport = TSimClock::time_point::max();
  std::array<TSimBytes, kProgramSlotCount> m_eeprom;
  std::array<bool, kProgramSlotCount> m_written{};
  std::vector<TSimEvent> m_events;
};
