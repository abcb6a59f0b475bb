#pragma once
// Document URIs. The checker names a text by its path; a document that is not a file
// ("untitled:") is named by its URI.
#include <string>

namespace lsp {

// The path of a "file://" URI, its %XX escapes decoded ("file:///home/a%20b.txt" ->
// "/home/a b.txt"; a host other than "localhost" is kept as "//host/..."); any other URI as it
// is.
std::string PathOfUri(const std::string& uri);

// The file name's extension after its last ".", in small letters ("" for none).
std::string ExtensionOf(const std::string& path);

}  // namespace lsp
