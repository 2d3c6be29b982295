/*
 * Turns entries of the built-in HTML help pages into plain text for --explain. ExplainMessage
 * brings the number to three digits, looks for the anchors built from it on every page and hands
 * each hit to EntryText. EntryText cuts the entry off at the next anchor, heading or page end and
 * walks its p and pre blocks with NextBlock. Each block loses its tags and entities, then is
 * indented (pre), trimmed line by line (class "message") or wrapped (the rest), and the pieces are
 * joined with one or two line breaks.
 */
#include "explain.h"

#include <cctype>
#include <optional>

namespace zirko::cli {
namespace {

// The width Flowed wraps to; a single word longer than this still stands alone on its line,
// unbroken.
constexpr std::size_t kTextWidth = 78;
constexpr const char* kExampleIndent = "    ";

// "109" for "109", "0109" or "t109"; nothing for anything that is no message number.
std::optional<std::string> NormalNumber(std::string_view text) {
  std::string digits;
  for (char c : text) {
    // Any character that is not a digit, a letter prefix included, makes the text no number.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += c;
  }
  while (digits.size() > 3 && digits.front() == '0') digits.erase(0, 1);
  // Leading zeros were dropped only down to three digits, so "0109" is "109" and "0000" is "000";
  // an empty text or one with four significant digits, like "1234", is refused, and a shorter one
  // is padded, "5" becoming "005".
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  return std::string(3 - digits.size(), '0') + digits;
}

// Only the six listed entities are decoded; any other is copied as it stands. It runs after the
// tags are gone, so a decoded "<" is never taken for a tag.
std::string DecodeEntities(std::string_view text) {
  static constexpr struct {
    std::string_view Name;
    char Character;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                   {"&#39;", '\''}, {"&nbsp;", ' '}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& entity : kEntities) {
      if (text.substr(i, entity.Name.size()) == entity.Name) {
        out += entity.Character;
        // The loop's own ++i steps over the entity's last character, so "&lt;" advances four in
        // all.
        i += entity.Name.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

std::string WithoutTags(std::string_view html) {
  std::string text;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      // An unclosed "<" ends the text there; whatever follows it is dropped.
      if (end == std::string_view::npos) break;
      // Any tag opening with "<br" becomes a line break; every other tag vanishes without leaving
      // a gap.
      if (html.substr(i, 3) == "<br") text += '\n';
      i = end;
    } else {
      text += html[i];
    }
  }
  return DecodeEntities(text);
}

// Blanks and line breaks run together into one blank, then the words wrapped.
std::string Flowed(std::string_view text) {
  std::string out;
  std::size_t column = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    if (end == i) break;
    const std::string_view word = text.substr(i, end - i);
    // Example: at column 75 a three-letter word needs 75 + 1 + 3 = 79 columns, more than 78, so it
    // opens a new line; the first word never does, since column is still 0.
    if (column > 0 && column + 1 + word.size() > kTextWidth) {
      out += '\n';
      column = 0;
    } else if (column > 0) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    i = end;
  }
  return out;
}

// Each line indented, the last line break dropped.
std::string Indented(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // Trailing line breaks were dropped first, so the text never ends in a line of indent alone;
  // every kept line, the first included, starts with the indent.
  std::string out = kExampleIndent;
  for (char c : text) {
    out += c;
    if (c == '\n') out += kExampleIndent;
  }
  return out;
}

// Lines trimmed at both ends, as a multi-line message is written.
std::string TrimmedLines(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  // "<=" lets the text after the last line break, or an empty text, be read as one more line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
      line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
      line.remove_suffix(1);
    // Lines left empty by the trimming are dropped; the kept ones are joined with single line
    // breaks.
    if (!line.empty()) out += (out.empty() ? "" : "\n") + std::string(line);
    start = end + 1;
  }
  return out;
}

struct TBlock {
  std::string_view Tag;    // "p" or "pre"
  std::string_view Open;   // the whole opening tag
  std::string_view Inner;  // between the tags
};

// The next <p> or <pre> block from `at`; nothing when none is left.
std::optional<TBlock> NextBlock(std::string_view html, std::size_t& at) {
  for (;;) {
    const std::size_t open = html.find('<', at);
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = html.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = html.substr(open, close + 1 - open);
    const bool pre = tag.starts_with("<pre");
    // Tags other than "<pre…>", "<p>" or "<p …>" are stepped over, so "<param>" or a heading is
    // never taken for a block.
    if (!pre && !tag.starts_with("<p>") && !tag.starts_with("<p ")) {
      at = close + 1;
      continue;
    }
    const std::string_view name = pre ? "pre" : "p";
    const std::string endTag = "</" + std::string(name) + ">";
    // The block ends at the first matching end tag; when there is none, the whole walk ends, not
    // just this block.
    const std::size_t end = html.find(endTag, close + 1);
    if (end == std::string_view::npos) return std::nullopt;
    at = end + endTag.size();
    return TBlock{name, tag, html.substr(close + 1, end - close - 1)};
  }
}

// Where the entry that starts at `anchor` ends: the next anchor or heading.
std::size_t EntryEnd(std::string_view page, std::size_t anchor) {
  std::size_t end = page.size();
  for (std::string_view mark : {"<a name=", "<h2", "</body>"}) {
    // The search starts one past the anchor so the entry's own "<a name=" does not end it at once;
    // the nearest of the three marks wins, else the page's end.
    const std::size_t found = page.find(mark, anchor + 1);
    if (found != std::string_view::npos) end = std::min(end, found);
  }
  return end;
}

}  // namespace

std::string EntryText(std::string_view page, std::size_t anchor) {
  const std::string_view entry = page.substr(anchor, EntryEnd(page, anchor) - anchor);
  std::string text;
  std::size_t at = 0;
  while (const std::optional<TBlock> block = NextBlock(entry, at)) {
    const std::string plain = WithoutTags(block->Inner);
    std::string piece;
    if (block->Tag == "pre")
      piece = Indented(plain);
    else if (block->Open.find("class=\"message\"") != std::string_view::npos)
      piece = TrimmedLines(plain);
    else
      piece = Flowed(plain);
    // A block with no text adds no separator either.
    if (piece.empty()) continue;
    // A pre block or a class "where" block goes on the line after the piece before it; any other
    // block is set off by a blank line.
    const bool joined = block->Tag == "pre" || block->Open.find("class=\"where\"") !=
                                                   std::string_view::npos;
    text += text.empty() ? piece : (joined ? "\n" : "\n\n") + piece;
  }
  return text + "\n";
}

// A text NormalNumber refuses gives no entries. Each page is searched once per prefix and only the
// first match counts, so a page gives at most two entries, in page order and then 't' before 'e'.
std::vector<std::string> ExplainMessage(std::string_view number) {
  std::vector<std::string> entries;
  const std::optional<std::string> normal = NormalNumber(number);
  if (!normal) return entries;
  for (std::string_view page : MessagePages()) {
    for (const char prefix : {'t', 'e'}) {
      const std::string anchor = "<a name=\"" + std::string(1, prefix) + *normal + "\">";
      const std::size_t at = page.find(anchor);
      if (at != std::string_view::npos) entries.push_back(EntryText(page, at));
    }
  }
  return entries;
}

}  // namespace zirko::cli
