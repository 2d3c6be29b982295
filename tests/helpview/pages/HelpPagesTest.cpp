// The help pages as the build ships them, held against the programs they describe: the
// message reference against the tokenizer's tables and compiles, the instruction lists
// against its reserved words, the command-line examples against the parser, and the links.

#include "cmdline/CommandLine.h"
#include "tokenizer/models.h"
#include "tokenizer/tm1/tm1_messages.h"
#include "tokenizer/messages.h"
#include "tokenizer/tokenizer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <vector>

// Lets gtest print QString values in failure messages as quoted text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Name is the file name within the help folder; Html is its contents decoded as UTF-8.
struct TPage {
  QString Name;
  QString Html;
};

// Every page of the build's Help folder, read once.
const std::vector<TPage>& Pages() {
  // A function-local static is initialised once, on the first call, so all tests share one read;
  // files that cannot be opened are left out.
  static const std::vector<TPage> pages = [] {
    std::vector<TPage> read;
    const QDir folder(QStringLiteral(ZIRKO_HELP_DIR));
    // Only *.htm files, sorted by name; files ending in .html are not read.
    for (const QString& name : folder.entryList({"*.htm"}, QDir::Files, QDir::Name)) {
      QFile file(folder.filePath(name));
      if (file.open(QIODevice::ReadOnly)) read.push_back({name, QString::fromUtf8(file.readAll())});
    }
    return read;
  }();
  return pages;
}

QString Unescaped(QString text) {
  // Numeric references are replaced one at a time, searching again from the start, because each
  // replacement shifts later positions.
  static const QRegularExpression number("&#(\\d+);");
  for (QRegularExpressionMatch m = number.match(text); m.hasMatch(); m = number.match(text))
    text.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toInt()));
  // &amp; is decoded last so that "&amp;lt;" becomes "&lt;" and not "<"; for example,
  // "&#65;&amp;lt;" yields "A&lt;".
  return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"")
      .replace("&nbsp;", " ").replace("&amp;", "&");
}

QString WithoutTags(QString html) {
  // Removes everything from each '<' up to the next '>'.
  static const QRegularExpression tag("<[^>]*>");
  return html.remove(tag);
}

// A message as the reference writes it, with the <var> placeholders left out.
QString MessageText(QString html) {
  // Placeholders are dropped before the tags so their inner text goes too; the lazy match keeps
  // two placeholders on one line from swallowing the text between them, so "at <var>x</var> in
  // <var>y</var>" becomes "at  in ".
  static const QRegularExpression placeholder("<var>.*?</var>");
  return Unescaped(WithoutTags(html.remove(placeholder)));
}

// An example's program: each repeated part written its number of times, <var>n</var>
// counting from 1.
QString ExampleSource(const QString& html) {
  // Content may span lines; for example, data-times="3" around "A<var>n</var> " expands to "A1 A2
  // A3 ".
  static const QRegularExpression repeat(
      "<span class=\"repeat\" data-times=\"(\\d+)\">(.*?)</span>",
      QRegularExpression::DotMatchesEverythingOption);
  QString expanded;
  qsizetype from = 0;
  for (auto it = repeat.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The HTML between matches is copied unchanged; from marks the end of the last match.
    expanded += html.mid(from, m.capturedStart() - from);
    for (int n = 1; n <= m.captured(1).toInt(); ++n)
      expanded += QString(m.captured(2)).replace("<var>n</var>", QString::number(n));
    from = m.capturedEnd();
  }
  // The rest after the last repeat is appended before tags are stripped and entities decoded.
  return Unescaped(WithoutTags(expanded + html.mid(from)));
}

// Elements whose start tag matches `startTag` (captures named by the caller), with the html
// up to their end tag.
struct TElement {
  QString Page;
  QRegularExpressionMatch Start;
  QString Inner;
};

// The callers' start tags capture from group 1 upward, and the inner (.*?) is added last, so it is
// read as the last captured group.
std::vector<TElement> Elements(const QString& startTag, const QString& endTag) {
  const QRegularExpression pattern(startTag + "(.*?)" + endTag,
                                   QRegularExpression::DotMatchesEverythingOption);
  std::vector<TElement> found;
  for (const TPage& page : Pages()) {
    for (auto it = pattern.globalMatch(page.Html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      found.push_back({page.Name, m, m.captured(m.lastCapturedIndex())});
    }
  }
  return found;
}

struct TEntry {
  QString Page;
  int Number = 0;
  QString Text;
  // False only for entries marked data-produced="no".
  bool Produced = true;
};

std::vector<TEntry> MessageEntries() {
  std::vector<TEntry> entries;
  for (const TElement& e : Elements(
           "<p class=\"message\" data-message=\"(\\d+)\"( data-produced=\"no\")?>", "</p>"))
    entries.push_back({e.Page, e.Start.captured(1).toInt(), MessageText(e.Inner),
                       e.Start.captured(2).isEmpty()});
  return entries;
}

struct TExample {
  QString Page;
  QString Model;    // a model name, or "none"
  QString Message;  // a number, or "none" for a program that tokenizes
  QString Source;
};

std::vector<TExample> Examples() {
  std::vector<TExample> examples;
  for (const TElement& e : Elements(
           "<pre class=\"example\" data-model=\"(\\w+)\" data-message=\"(\\w+)\">", "</pre>"))
    examples.push_back({e.Page, e.Start.captured(1), e.Start.captured(2), ExampleSource(e.Inner)});
  return examples;
}

// Reads the first three characters as a decimal number; message texts begin with their number,
// followed by '-' as the example checks show.
int NumberOf(const char* message) { return std::atoi(std::string(message, 3).c_str()); }

// Every message of both tokenizers' tables, with the tables they are in.
struct TTableMessage {
  std::string Text;
  bool SecondGeneration = false;
  bool FirstGeneration = false;
};

// Keyed by number; a number found in both tables gets both flags, and Text holds the
// first-generation wording because that table is read last.
std::map<int, TTableMessage> TableMessages() {
  std::map<int, TTableMessage> messages;
  for (int code = 0; code < zirko::kMessageCount; ++code) {
    const char* text = zirko::MessageText(static_cast<zirko::TMessage>(code));
    messages[NumberOf(text)].Text = text;
    messages[NumberOf(text)].SecondGeneration = true;
  }
  for (int code = 0; code < static_cast<int>(zirko::tm1::TTM1Message::Count); ++code) {
    const char* text = zirko::tm1::MessageText(static_cast<zirko::tm1::TTM1Message>(code));
    messages[NumberOf(text)].Text = text;
    messages[NumberOf(text)].FirstGeneration = true;
  }
  return messages;
}

// What the editor does with a file: read the directives, then tokenize for the model found.
struct TCompiled {
  bool DirectivesRead = false;
  int Model = 0;  // found by the directives
  bool Succeeded = false;
  std::string Error;
};

void Load(zirko::TTokenizeRecord& record, const QByteArray& source, int model) {
  // Copies without checking the length; Compile rejects sources longer than kMaxSourceLength
  // before calling this.
  std::memcpy(record.Source, source.constData(), static_cast<std::size_t>(source.size()));
  record.SourceLength = static_cast<std::int32_t>(source.size());
  record.Model = static_cast<std::uint8_t>(model);
  // Packets are cleared on every load, so the second pass does not start from the first pass's
  // packets.
  std::memset(record.Packets, 0, sizeof record.Packets);
}

// The first pass runs with no model and reads the directives; if it fails, the directives count as
// not read and its error is returned. Otherwise the source is loaded again with the model it found
// for the real pass.
TCompiled Compile(zirko::TTokenizer& tokenizer, const QString& source) {
  const QByteArray bytes = source.toLatin1();
  zirko::TTokenizeRecord& record = tokenizer.Record();
  if (bytes.size() > zirko::kMaxSourceLength) return {false, 0, false, "source too long"};
  Load(record, bytes, zirko::mdNone);
  if (!tokenizer.Tokenize(true, true, false)) return {false, 0, false, record.ErrorText};
  const int model = record.Model;
  Load(record, bytes, model);
  const bool succeeded = tokenizer.Tokenize(false, model == zirko::mdNone, false);
  return {true, model, succeeded, succeeded ? std::string() : std::string(record.ErrorText)};
}

TEST(HelpMessages, EveryTokenizerMessageAppearsWithItsExactText) {
  const std::vector<TEntry> entries = MessageEntries();
  // Each message number in either table has to appear on some page with the same number and the
  // same text, once the <var> parts are left out.
  for (const auto& [number, message] : TableMessages()) {
    const QString text = QString::fromLatin1(message.Text.c_str());
    const bool listed = std::any_of(entries.begin(), entries.end(), [&](const TEntry& e) {
      return e.Number == number && e.Text == text;
    });
    EXPECT_TRUE(listed) << message.Text;
  }
}

TEST(HelpMessages, EveryExampleTokenizesToItsMessage) {
  zirko::TTokenizer tokenizer;
  const std::vector<TExample> examples = Examples();
  ASSERT_FALSE(examples.empty());
  for (const TExample& example : examples) {
    SCOPED_TRACE((example.Page + ", " + example.Model + ", " + example.Message + ":\n" +
                  example.Source.left(600)).toStdString());
    const TCompiled compiled = Compile(tokenizer, example.Source);
    if (example.Message == "none") {
      EXPECT_TRUE(compiled.Succeeded) << compiled.Error;
    } else {
      EXPECT_FALSE(compiled.Succeeded);
      // A failing example must report the expected number followed by '-'; for example, "205"
      // requires an error that begins with "205-".
      EXPECT_EQ(compiled.Error.substr(0, 4), example.Message.toStdString() + "-") << compiled.Error;
    }
    // The model is compared only when the first pass got through the directives.
    if (compiled.DirectivesRead)
      EXPECT_EQ(compiled.Model, zirko::ModelByName(example.Model.toStdString()));
  }
}

// Each number of the second-generation table has an example that gives it; each number of
// the TM1 table has a TM1 example that gives it; a message marked as never reported has none.
TEST(HelpMessages, EveryTokenizerMessageHasAnExampleUnlessNeverReported) {
  std::set<int> given;
  std::set<int> givenByTM1;
  for (const TExample& example : Examples()) {
    if (example.Message == "none") continue;
    // Examples of any model count here; TM1 examples are also counted separately below.
    given.insert(example.Message.toInt());
    if (example.Model == "TM1") givenByTM1.insert(example.Message.toInt());
  }
  std::set<int> neverReported;
  for (const TEntry& entry : MessageEntries())
    if (!entry.Produced) neverReported.insert(entry.Number);
  for (const auto& [number, message] : TableMessages()) {
    SCOPED_TRACE(message.Text);
    if (neverReported.count(number)) {
      // Sets hold each number once, so a count of 1 means at least one example and 0 means none.
      EXPECT_EQ(given.count(number), 0u);
      continue;
    }
    if (message.SecondGeneration) EXPECT_EQ(given.count(number), 1u);
    if (message.FirstGeneration) EXPECT_EQ(givenByTM1.count(number), 1u);
  }
}

// The words a tokenizer lists in one category for a model and version.
QSet<QString> ReservedWords(zirko::TTokenizer& tokenizer, int model, int version,
                            int category) {
  zirko::TTokenizeRecord& record = tokenizer.Record();
  record.Model = static_cast<std::uint8_t>(model);
  record.Version = version;
  EXPECT_TRUE(tokenizer.GetReservedWords()) << record.ErrorText;
  QSet<QString> words;
  // GetReservedWords leaves entries in Source as a NUL-terminated name followed by a category
  // byte; a zero where a name would start ends the list. For "IF\0\x03", the next entry starts 2+2
  // = 4 bytes later.
  for (int at = 0; record.Source[at] != 0;) {
    const char* name = reinterpret_cast<const char*>(record.Source + at);
    const std::size_t length = std::strlen(name);
    if (record.Source[at + length + 1] == category) words.insert(QString::fromLatin1(name));
    at += static_cast<int>(length) + 2;
  }
  return words;
}

// The words the pages mark with `wordClass` inside containers of `listClass` that name the
// model and version.
QSet<QString> DocumentedWords(const QString& listClass, const QString& wordClass,
                              const QString& model, const QString& version) {
  QSet<QString> words;
  const QRegularExpression word("class=\"" + wordClass + "\">([^<]+)<");
  // Word lists may be written as tables or as paragraphs.
  for (const char* tag : {"table", "p"}) {
    const QString start = QString("<%1 class=\"%2\" data-models=\"([^\"]*)\" "
                                  "data-versions=\"([^\"]*)\"[^>]*>").arg(tag, listClass);
    for (const TElement& list : Elements(start, QString("</%1>").arg(tag))) {
      // data-models and data-versions are space-separated lists that must contain the exact model
      // name and version text.
      if (!list.Start.captured(1).split(' ').contains(model)) continue;
      if (!list.Start.captured(2).split(' ').contains(version)) continue;
      for (auto it = word.globalMatch(list.Inner); it.hasNext();)
        words.insert(Unescaped(it.next().captured(1)));
    }
  }
  return words;
}

QStringList Sorted(const QSet<QString>& words) {
  // Sorting gives a stable order, so the failure message lists the differences readably.
  QStringList sorted(words.begin(), words.end());
  sorted.sort();
  return sorted;
}

TEST(HelpLanguage, InstructionListsMatchTheReservedWordsOfEveryModelAndVersion) {
  constexpr int kInstructionCategory = 3;   // instructions and the words of statements
  constexpr int kCondDirectiveCategory = 2;  // conditional compilation
  const struct {
    const char* Version;
    int Value;
  } versions[] = {{"1.0", zirko::kVersion10}, {"2.0", zirko::kVersion20},
                  {"2.5", zirko::kVersion25}};
  zirko::TTokenizer tokenizer;
  // Walks every model number from mdTM1 to mdTM2F and skips versions the model does not accept.
  for (int model = zirko::mdTM1; model <= zirko::mdTM2F; ++model) {
    const zirko::TModelFacts& facts = *zirko::ModelFacts(model);
    const QString name = QString::fromLatin1(facts.Name.data(), facts.Name.size());
    for (const auto& version : versions) {
      if (!zirko::ModelAcceptsVersion(facts, version.Value)) continue;
      SCOPED_TRACE((name + " " + version.Version).toStdString());
      const QSet<QString> instructions =
          ReservedWords(tokenizer, model, version.Value, kInstructionCategory);
      const QSet<QString> documented = DocumentedWords("words", "word", name, version.Version);
      // The two differences are checked separately so a failure says which side has the extra
      // words.
      EXPECT_EQ(Sorted(documented - instructions), QStringList()) << "documented, not words";
      EXPECT_EQ(Sorted(instructions - documented), QStringList()) << "words, not documented";
      EXPECT_EQ(DocumentedWords("ccwords", "ccword", name, version.Version),
                ReservedWords(tokenizer, model, version.Value, kCondDirectiveCategory));
    }
  }
}

// The parser looks relative names up in the current folder.
class TCurrentFolder {
 public:
  // Saves the current folder and restores it on destruction, so later tests resolve relative paths
  // as before.
  explicit TCurrentFolder(const QString& path) : m_saved(QDir::currentPath()) {
    QDir::setCurrent(path);
  }
  ~TCurrentFolder() { QDir::setCurrent(m_saved); }

 private:
  QString m_saved;
};

// The command lines of the reference, parsed as Zirkow parses them; the files they name exist
// unless their names start with "missing".
TEST(HelpCommands, CommandExamplesGiveTheirMessages) {
  QTemporaryDir folder;
  const TCurrentFolder current(folder.path());
  const std::vector<TElement> commands = Elements(
      "<pre class=\"command\" data-message=\"(\\d+)\"( data-pipe=\"yes\")?>", "</pre>");
  ASSERT_FALSE(commands.empty());
  for (const TElement& command : commands) {
    const QString line = Unescaped(command.Inner);
    SCOPED_TRACE(line.toStdString());
    QStringList words = line.split(' ', Qt::SkipEmptyParts);
    const bool pipe = !command.Start.captured(2).isEmpty();
    // Piped examples are written without the program's name; all other examples start with it.
    if (!pipe) words.removeFirst();  // the program's name
    const qsizetype redirection = words.indexOf(">");
    const bool redirected = redirection >= 0;
    // Everything from ">" on is redirection, not arguments for the parser.
    if (redirected) words = words.mid(0, redirection);
    for (const QString& word : words) {
      // Every other word gets an empty file, so named files exist; words starting with '/' and
      // names starting with "missing" are left alone.
      if (word.startsWith('/') || word.startsWith("missing")) continue;
      QFile file(folder.filePath(word));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TRunState state;
    state.PipeMode = pipe;
    const TParseContext context{folder.path(), "Zirkow", redirected || pipe, {}};
    QString message;
    try {
      ParseCommandLine(words, state, context);
    } catch (const ECommandLineError& error) {
      message = TopLevelMessage(error);
    }
    // A parse that succeeds leaves message empty, which never matches, so every command example
    // has to produce its message.
    EXPECT_EQ(message.left(4), command.Start.captured(1) + "-") << message.toStdString();
  }
}

TEST(HelpLinks, EveryLinkReachesAPageAndItsAnchor) {
  std::map<QString, QSet<QString>> anchors;
  const QRegularExpression anchor("<a name=\"([^\"]+)\">");
  // Anchors are collected per page before any link is checked.
  for (const TPage& page : Pages())
    for (auto it = anchor.globalMatch(page.Html); it.hasNext();)
      anchors[page.Name].insert(it.next().captured(1));
  const QRegularExpression link("href=\"([^\"]+)\"");
  int checked = 0;
  for (const TPage& page : Pages()) {
    for (auto it = link.globalMatch(page.Html); it.hasNext();) {
      const QString href = it.next().captured(1);
      // A colon marks schemes such as https or mailto, which are not checked.
      if (href.contains(':')) continue;  // leaves the help
      SCOPED_TRACE((page.Name + ": " + href).toStdString());
      // An href made only of "#fragment" refers to the page it is on.
      const QString target = href.section('#', 0, 0).isEmpty() ? page.Name
                                                                : href.section('#', 0, 0);
      EXPECT_TRUE(QFile::exists(QDir(QStringLiteral(ZIRKO_HELP_DIR)).filePath(target)));
      const QString fragment = href.section('#', 1);
      // operator[] gives an empty set for a page with no anchors, so the check simply fails.
      if (!fragment.isEmpty()) EXPECT_TRUE(anchors[target].contains(fragment));
      ++checked;
    }
  }
  // Guards against the link pattern matching nothing, which would let every check pass vacuously.
  EXPECT_GT(checked, 0);
}

}  // namespace
