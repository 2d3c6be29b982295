// zirko-tokenize: tokenizes one TBASIC file the way the editor does, for scripts and CI.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tokenizer/models.h"
#include "handover.h"
#include "options.h"
#include "report.h"
#include "tokenizer/tokenizer.h"

namespace zirko::cli {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitTokenizeError = 1;
constexpr int kExitUsage = 2;  // usage and I/O errors

// Thrown only by ReadSource. Run catches it apart from usage errors, so the usage text is not
// printed after an I/O failure.
class EReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Reads at most one byte more than a compile accepts; one byte is one character.
std::string ReadSource(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EReadError("cannot read " + path + ": " + std::strerror(errno));
  // The buffer holds one byte more than the limit. A file longer than kMaxSourceLength therefore
  // comes back with exactly kMaxSourceLength + 1 bytes, which RunCompile can detect without
  // reading the rest.
  std::string text(kMaxSourceLength + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
    // A read interrupted by a signal before any data is retried rather than reported.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // errno is saved first because close may overwrite it before the message is built.
      const int error = errno;
      ::close(fd);
      throw EReadError("cannot read " + path + ": " + std::strerror(error));
    }
    // End of file. The loop also stops when the buffer is full, so a long file is never read to
    // its end.
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Trims the unused zero tail, so the size seen by the caller is the number of bytes actually
  // read.
  text.resize(size);
  return text;
}

// Copies without a bound check; callers must keep text within kMaxSourceLength, as RunCompile does
// before Compile. Packets is zeroed, so a second load drops the first pass's output.
void LoadSource(TTokenizeRecord& record, const std::string& text, std::uint8_t model) {
  std::memcpy(record.Source, text.data(), text.size());
  record.SourceLength = static_cast<std::int32_t>(text.size());
  record.Model = model;
  std::memset(record.Packets, 0, sizeof record.Packets);
}

// Directives first; then, unless only they were asked for, the full compile for the model
// given or found (without one, the full call reports the missing $ZIRKO).
bool Compile(TTokenizer& tokenizer, const TOptions& options, const std::string& text) {
  TTokenizeRecord& record = tokenizer.Record();
  // The first pass runs with no model, so only the source's own directives decide the target.
  LoadSource(record, text, mdNone);
  // A failed directive pass, or --directives-only, ends here, and the record's Succeeded flag
  // becomes the result.
  if (!tokenizer.Tokenize(true, true, options.Relax) || options.DirectivesOnly) {
    return record.Succeeded != 0;
  }
  // A --model option overrides the model the directives named. For example, --model given with a
  // source whose $ZIRKO names another model compiles for the option's model.
  const std::uint8_t model = options.Model ? options.Model : record.Model;
  const std::int32_t modelPos = record.ModelPos;
  // The record is reloaded because the first pass has already used it; only the model differs from
  // the first load.
  LoadSource(record, text, model);
  const bool succeeded = tokenizer.Tokenize(false, model == mdNone, options.Relax);
  // The full call skips $ZIRKO when the model is known; the report keeps where it stood.
  if (model != mdNone) record.ModelPos = modelPos;
  return succeeded;
}

int RunCompile(const TOptions& options) {
  const std::string text = ReadSource(options.File);
  // Because ReadSource stops one byte past the limit, a size above kMaxSourceLength means the file
  // is too large. Such a file is reported as a usage error (exit 2), not a tokenize error.
  if (text.size() > static_cast<std::size_t>(kMaxSourceLength)) {
    std::fprintf(stderr, "%s: %s\n", options.File.c_str(), kSourceTooLargeText);
    return kExitUsage;
  }
  TTokenizer tokenizer;
  const bool succeeded = Compile(tokenizer, options, text);
  const std::string report =
      options.Format == TFormat::Json
          ? FormatCompileJson(tokenizer.Record(), text)
          : FormatCompileText(tokenizer.Record(), options.File, text, options.DirectivesOnly);
  std::fputs(report.c_str(), stdout);
  // Exit 0 for a successful compile, 1 when tokenizing failed; the report is printed in both
  // cases.
  return succeeded ? kExitSuccess : kExitTokenizeError;
}

int RunReservedWords(const TOptions& options) {
  TTokenizer tokenizer;
  TTokenizeRecord& record = tokenizer.Record();
  record.Model = options.Model;
  // Without --version, the model's default version is used; CheckCombination guarantees a model
  // was given.
  record.Version = options.Version ? options.Version : ModelFacts(options.Model)->DefaultVersion;
  const bool succeeded = tokenizer.GetReservedWords();
  // JSON output is written even on failure, with the error text inside it. Text output goes to
  // stdout only on success and to stderr otherwise.
  if (options.Format == TFormat::Json) {
    std::fputs(FormatWordsJson(record).c_str(), stdout);
  } else if (succeeded) {
    std::fputs(FormatWordsText(record).c_str(), stdout);
  } else {
    std::fprintf(stderr, "zirko-tokenize: error: %s\n", record.ErrorText);
  }
  return succeeded ? kExitSuccess : kExitTokenizeError;
}

int Run(const std::vector<std::string>& args) {
  try {
    const TOptions options = ParseOptions(args);
    if (options.Help) {
      std::fputs(kUsageText, stdout);
      return kExitSuccess;
    }
    return options.ReservedWords ? RunReservedWords(options) : RunCompile(options);
  } catch (const EUsageError& error) {
    std::fprintf(stderr, "zirko-tokenize: %s\n%s", error.what(), kUsageText);
  } catch (const EReadError& error) {
    std::fprintf(stderr, "zirko-tokenize: %s\n", error.what());
  }
  // Both caught error kinds end here with exit status 2; other exceptions are not caught.
  return kExitUsage;
}

}  // namespace
}  // namespace zirko::cli

int main(int argc, char** argv) {
  // Checked before parsing, because ParseOptions would reject --object-code as an unknown option.
  if (zirko::cli::AsksForObjectCode(argc, argv)) return zirko::cli::HandOverObjectCode(argv);
  return zirko::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
