# Writes OUTPUT, a C++ source that holds the help pages named in PAGES word for word, for
# the message reference zirko-tokenize --explain reads.
# cmake -DOUTPUT=file.cpp "-DPAGES=a.htm|b.htm" -P EmbedPages.cmake
set(code "// Made by EmbedPages.cmake from the help pages.\n#include \"tokenize/explain.h\"\n\n")
string(APPEND code "namespace zirko::cli {\n\nstd::vector<std::string_view> MessagePages() {\n")
string(APPEND code "  return {\n")
string(REPLACE "|" ";" pages "${PAGES}")
foreach(page IN LISTS pages)
  file(READ ${page} text)
  if(text MATCHES "\\)zirko_page\"")
    message(FATAL_ERROR "${page} holds the end mark of the embedded text")
  endif()
  string(APPEND code "      R\"zirko_page(${text})zirko_page\",\n")
endforeach()
string(APPEND code "  };\n}\n\n}  // namespace zirko::cli\n")
file(WRITE ${OUTPUT}.new "${code}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
