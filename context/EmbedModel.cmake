# Writes OUT: a C++ source that holds the text of IN (the model) as
# context::kShippedModel. Run with cmake -DIN=... -DOUT=... -P.
file(READ "${IN}" text)
string(FIND "${text}" ")tsv\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string's closing mark")
endif()
file(WRITE "${OUT}.tmp" "// Generated from ${IN}: do not edit.\n#include <string_view>\n\n"
  "namespace context {\nextern const std::string_view kShippedModel;\n"
  "const std::string_view kShippedModel = R\"tsv(${text})tsv\";\n}  // namespace context\n")
file(RENAME "${OUT}.tmp" "${OUT}")
