#pragma once
// zirko-tokenize --explain: the entries of the help pages' message reference as text. The
// pages are built into the program, so the explanation is always the help's own.

#include <string>
#include <string_view>
#include <vector>

namespace zirko::cli {

// The help pages that hold the message reference, as written (made by EmbedPages.cmake).
std::vector<std::string_view> MessagePages();

// The entries of a message number ("109", "5" or "005"), each as plain text: the message,
// where it comes from, its cause and fix, and its examples; a number the tokenizer and the
// editor both use has two. Empty when the reference has none.
std::vector<std::string> ExplainMessage(std::string_view number);

// The entry that begins at an anchor of a page, as plain text.
std::string EntryText(std::string_view page, std::size_t anchor);

}  // namespace zirko::cli
