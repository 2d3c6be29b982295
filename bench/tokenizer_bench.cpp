// Tokenizer speed against a memcpy of the same source, measured in the same run, and the
// heap allocations a compile makes (global operator new counts them).
//
// Benchmarks: the full compile of a generated program close to 65,535 characters that
// fills most of the EEPROM, of every example program and of a TM1 program; a
// directives-only call; GetReservedWords; memcpy of the largest source. Bytes per second
// are source bytes (word-list bytes for GetReservedWords). Counters: allocs = heap
// allocations per call; x_memcpy = time of one call over the time of one memcpy of its
// source, both measured in the same benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "tokenizer/tokenizer.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

}  // namespace

// operator new takes its memory from malloc, so operator delete hands it back with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zirko {
namespace {

constexpr int kLargestTarget = 65500;            // characters of the generated program
constexpr int kEepromFillBits = 16384 * 9 / 10;  // program bits the generator stops at
constexpr int kMemcpyRounds = 2000;              // copies timed for the reference

TTokenizer& Tokenizer() {
  static const auto tokenizer = std::make_unique<TTokenizer>();
  return *tokenizer;
}

void Load(const std::string& source, std::uint8_t model) {
  TTokenizeRecord& record = Tokenizer().Record();
  std::memcpy(record.Source, source.data(), source.size());
  record.SourceLength = static_cast<std::int32_t>(source.size());
  record.Model = model;
  std::memset(record.Packets, 0, sizeof record.Packets);
}

bool CompileFor(const std::string& source, std::uint8_t model) {
  Load(source, model);
  return Tokenizer().Tokenize(false, false, false);
}

std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// CPU seconds of this thread: other processes on the machine do not count.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds of one memcpy of `size` bytes, the physical reference.
double MemcpySeconds(std::size_t size) {
  static std::vector<char> from(kSourceSize), to(kSourceSize);
  const double start = ThreadSeconds();
  for (int i = 0; i < kMemcpyRounds; ++i) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::ClobberMemory();
  }
  return (ThreadSeconds() - start) / kMemcpyRounds;
}

// ---- The generated program ----

const char* const kProgramHeader =
    "' Generated load for the tokenizer benchmark: declarations, data tables, nested\n"
    "' structures, long label lists and plenty of comments.\n"
    "'{$ZIRKO TM2F}\n"
    "'{$TBASIC 2.5}\n\n";

std::string Declarations() {
  std::string text =
      "total   VAR Word      ' loop counter\nbound   VAR Word\n"
      "slot    VAR Byte\nflags   VAR Nib\nready   VAR Bit\n";
  for (int i = 0; i < 48; ++i) {
    text += "Step" + std::to_string(i) + "   CON " + std::to_string(i * 7 % 251) +
            " * 2 + 1   ' table step " + std::to_string(i) + "\n";
  }
  text += "LedPin  PIN 5\nTable   DATA ";
  for (int i = 0; i < 64; ++i) text += std::to_string(i * 13 % 256) + (i < 63 ? ", " : "\n");
  return text + "Spare   DATA (32)\n\n";
}

// A long list of values or labels: LOOKUP when the compiler has it, else ON ... GOTO.
std::string LongList(int block, bool lookup) {
  std::string text;
  if (lookup) {
    text = "  LOOKUP slot, [";
    for (int i = 0; i < 24; ++i) text += std::to_string((block * 31 + i * 17) % 1000) + ", ";
    return text + "0], bound\n";
  }
  text = "  ON slot GOTO ";
  for (int i = 0; i < 24; ++i) text += "Next" + std::to_string(block) + ", ";
  return text + "Next" + std::to_string(block) + "\n";
}

std::string Block(int n, bool lookup) {
  const std::string id = std::to_string(n);
  std::string text = "' ---- block " + id + ": " + Repeat("-", 60) + "\n";
  text += "' Counts up to the bound, switches the LED and branches through the list.\n";
  text += "Block" + id + ":\n";
  text += "  FOR total = 1 TO Step" + std::to_string(n % 48) + " STEP 2   ' outer loop\n";
  text += "    IF total > 3 AND slot < 10 THEN\n      HIGH LedPin\n";
  text += "    ELSEIF total = " + id + " THEN\n      LOW LedPin\n";
  text += "    ELSE\n      TOGGLE 4\n    ENDIF\n";
  text += "    bound = bound + total * 3 / 2 - (slot & $0F) << 1\n";
  text += "  NEXT\n";
  text += "  SELECT slot\n  CASE 1\n    PAUSE 10\n  CASE 2 TO 5\n    flags = flags + 1\n";
  text += "  CASE > 100\n    ready = 1\n  ENDSELECT\n";
  text += "  DO WHILE slot < 20\n    slot = slot + 1   ' counts\n  LOOP\n";
  text += LongList(n, lookup);
  text += "Next" + id + ":\n  GOSUB Worker\n\n";
  return text;
}

const char* const kProgramEnd = "  END\n\nWorker:\n  bound = bound / 3 + total\n  RETURN\n";

bool CompilerHasLookup() {
  return CompileFor("'{$TBASIC 2.5}\nLOOKUP B0, [1, 2, 3], B1\n", mdTM2F);
}

// Adds blocks while the program compiles and stays below the EEPROM fill, then pads with
// comment lines up to the target length.
std::string GenerateLargest() {
  const bool lookup = CompilerHasLookup();
  const std::string head = std::string(kProgramHeader) + Declarations();
  std::string body;
  for (int n = 0;; ++n) {
    const std::string next = body + Block(n, lookup);
    const std::string candidate = head + next + kProgramEnd;
    if (candidate.size() > kLargestTarget || !CompileFor(candidate, mdTM2F)) break;
    body = next;
    if (Tokenizer().Context().Stream.BitPointer > kEepromFillBits) break;
  }
  std::string program = head + body + kProgramEnd;
  const std::string comment = "' " + Repeat("Comment text that the scanner skips. ", 2) + "\n";
  while (program.size() + comment.size() <= kLargestTarget) program += comment;
  return program;
}

const std::string& Largest() {
  static const std::string program = GenerateLargest();
  return program;
}

// TM1: symbols, nested loops, DEBUG output and EEPROM data, with comments.
std::string GenerateTM1() {
  std::string text = "' Generated TM1 program for the benchmark.\n'{$ZIRKO TM1}\n\n";
  text += "SYMBOL total = W1\nSYMBOL step = B4\nSYMBOL led = 3\n";
  text += "EEPROM 0, (1, 2, 3, 4, 5, 6, 7, 8)\n\n";
  for (int i = 0; i < 6; ++i) {
    const std::string id = std::to_string(i);
    text += "' ---- part " + id + " " + Repeat("-", 50) + "\n";
    text += "part" + id + ":\n  FOR step = 1 TO 9\n    total = total + step * 2\n";
    text += "    IF total > 200 THEN done" + id + "\n  NEXT\n";
    text += "done" + id + ":\n  HIGH led\n  DEBUG \"total \", #total, CR\n  LOW led\n\n";
  }
  return text + "  END\n";
}

const std::string& TM1Program() {
  static const std::string program = GenerateTM1();
  return program;
}

// ---- Benchmarks ----

// Loads and compiles per iteration, as a caller does; counts allocations inside Tokenize.
void RunCompile(benchmark::State& state, const std::string& source, std::uint8_t model,
                bool directivesOnly) {
  const bool ok = directivesOnly ? (Load(source, model), Tokenizer().Tokenize(true, true, false))
                                 : CompileFor(source, model);
  state.SetLabel(ok ? "ok" : Tokenizer().Record().ErrorText);
  std::size_t allocations = 0;
  const double start = ThreadSeconds();
  for (auto _ : state) {
    Load(source, model);
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(directivesOnly ? Tokenizer().Tokenize(true, true, false)
                                            : Tokenizer().Tokenize(false, false, false));
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  const double elapsed = ThreadSeconds() - start;
  const auto runs = static_cast<std::int64_t>(state.iterations());
  state.SetBytesProcessed(runs * static_cast<std::int64_t>(source.size()));
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(source.size());
  state.counters["x_memcpy"] = elapsed / static_cast<double>(runs) / MemcpySeconds(source.size());
}

void BM_CompileLargest(benchmark::State& state) {
  RunCompile(state, Largest(), mdTM2F, false);
  state.counters["eeprom_bits"] = Tokenizer().Context().Stream.BitPointer;
  state.counters["lookup_lists"] = CompilerHasLookup();  // else ON ... GOTO lists
}

void BM_DirectivesOnly(benchmark::State& state) { RunCompile(state, Largest(), mdNone, true); }

void BM_CompileTM1(benchmark::State& state) { RunCompile(state, TM1Program(), mdTM1, false); }

void BM_MemcpyLargest(benchmark::State& state) {
  const std::string& source = Largest();
  static std::vector<char> to(kSourceSize);
  for (auto _ : state) {
    std::memcpy(to.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}

void BM_GetReservedWords(benchmark::State& state) {
  Load("'{$ZIRKO TM2F}\n'{$TBASIC 2.5}\n", mdNone);
  Tokenizer().Tokenize(true, true, false);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(Tokenizer().GetReservedWords());
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.SetLabel(Tokenizer().Record().Succeeded ? "ok" : Tokenizer().Record().ErrorText);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          Tokenizer().Record().SourceLength);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

std::filesystem::path SourceDir() {
  const char* root = std::getenv("ZIRKO_SOURCE_DIR");
  return root != nullptr ? root : ZIRKO_SOURCE_DIR;
}

// Every example: its model from its own directive, as the editor's directive pass finds it.
void RegisterExamples() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "examples")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Load(text, mdNone);
    Tokenizer().Tokenize(true, true, false);
    const std::uint8_t model = Tokenizer().Record().Model;
    benchmark::RegisterBenchmark(
        ("BM_CompileExample/" + file.filename().string()).c_str(),
        [text, model](benchmark::State& state) { RunCompile(state, text, model, false); });
  }
}

}  // namespace
}  // namespace zirko

BENCHMARK(zirko::BM_CompileLargest);
BENCHMARK(zirko::BM_MemcpyLargest);
BENCHMARK(zirko::BM_DirectivesOnly);
BENCHMARK(zirko::BM_CompileTM1);
BENCHMARK(zirko::BM_GetReservedWords);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zirko::RegisterExamples();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
