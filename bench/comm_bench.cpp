// Module communication against zirko-sim on pseudo-terminals: an AUTO scan of eight ports
// next to the time the protocol's own waits need, and a 128-packet download paced at 9600
// baud next to the time its bytes need on the wire.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

#include "CommFixture.h"
#include "download/Download.h"
#include "identify/Identify.h"
#include "identify/PortScan.h"
#include "portlist/PortMetrics.h"
#include "progress/ProgressModel.h"

namespace {

constexpr double kBitsPerByte = 10;     // start, 8 data, stop
constexpr int kPacedBaud = 9600;        // bit/s of the paced download
constexpr int kResetMs = kResetDtrPulseMs + kResetBreakHoldMs + kResetSettleMs;
constexpr int kFailedProbeMs = kResetMs + kScanReadTimeoutMs;  // echo comes, reply does not
constexpr int kProbeModels = 6;

struct TScanPort {
  std::vector<std::string> Sim;
  int MinimumMs;  // loopback test and the probes' own waits
};

// Modules found at probe k spend k - 1 failed probes and one reset; an echo-only line fails
// all six probes; a line without echo fails the first on its echo and stops.
const std::array<TScanPort, 8> kScanPorts = {{
    {{"--model", "TM2C"}, kLoopbackSettleMs + 3 * kFailedProbeMs + kResetMs},
    {{"--model", "none"}, kLoopbackSettleMs + kProbeModels * kFailedProbeMs},
    {{"--silent"}, kLoopbackSettleMs + kFailedProbeMs},
    {{"--model", "TM2B"}, kLoopbackSettleMs + 2 * kFailedProbeMs + kResetMs},
    {{"--model", "none"}, kLoopbackSettleMs + kProbeModels * kFailedProbeMs},
    {{"--model", "TM2F"}, kLoopbackSettleMs + 5 * kFailedProbeMs + kResetMs},
    {{"--silent"}, kLoopbackSettleMs + kFailedProbeMs},
    {{"--model", "TM2"}, kLoopbackSettleMs + kResetMs},
}};

// Four places, each port started on the first place that frees, in list order.
int ScanMinimumMs() {
  std::array<int, kIdentificationPlaces> freeAt{};
  for (const TScanPort& port : kScanPorts) {
    int* place = std::min_element(freeAt.begin(), freeAt.end());
    *place += port.MinimumMs;
  }
  return *std::max_element(freeAt.begin(), freeAt.end());
}

void BM_ScanEightPortsAuto(benchmark::State& state) {
  EnsureQtApp();
  TSimPorts ports;
  for (std::size_t i = 0; i < kScanPorts.size(); ++i)
    ports.Add(static_cast<int>(100 + i), kScanPorts[i].Sim);
  ports.Publish();
  TPortMetrics list;
  list.Rescan();
  QStringList ids;
  for (int row = 0; row < list.Count(); ++row) ids << QString::fromStdString(list.PortId(row));
  TProgressModel progress;
  TResultCapture quiet;
  for (auto _ : state) {
    progress.RebuildRows(ids);
    TPortScanner scanner(list, progress);
    scanner.ScanPorts(TModuleModel::None);
  }
  state.counters["minimum_ms"] = ScanMinimumMs();
  state.counters["ports"] = list.Count();
}
BENCHMARK(BM_ScanEightPortsAuto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Download128PacketsAt9600(benchmark::State& state) {
  EnsureQtApp();
  SetReadTimeoutMs(kSingleReadTimeoutMs);
  TSimPorts ports;
  std::string port = ports.Add(110, {"--model", "TM2B", "--pace", std::to_string(kPacedBaud)});
  ports.Publish();
  TBytes image(kEepromSize);
  std::iota(image.begin(), image.end(), 1);
  std::vector<TBytes> packets = PacketsOfImage(image);
  TSlotProgram program;
  program.PacketCount = static_cast<int>(packets.size());
  for (std::size_t i = 0; i < packets.size(); ++i)
    std::copy(packets[i].begin(), packets[i].end(), program.Packets.begin() + i * kPacketSize);
  TProgressModel progress;
  TResultCapture quiet;
  TDownloadRequest request{port, 0, TModuleModel::TM2B, "v1.3", {{0, &program}}, false, false};
  for (auto _ : state) {
    if (!RunDownload(request, progress, {})) state.SkipWithError("download failed");
  }
  // Each packet: 18 bytes out, 18 echoed, one reply. Identification: the reset, the
  // identification byte, its echo and reply; the slot byte and its echo; the final byte.
  double byteMs = 1000.0 * kBitsPerByte / kPacedBaud;
  double packetBytes = packets.size() * (2.0 * kPacketSize + 1);
  double wireMs = kResetMs + (3 + 2 + 1 + packetBytes) * byteMs;
  state.counters["packets"] = static_cast<double>(packets.size());
  state.counters["wire_ms"] = wireMs;
}
BENCHMARK(BM_Download128PacketsAt9600)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
