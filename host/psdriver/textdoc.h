// Plain text as PostScript: readable monospaced pages, as a line printer would print them.
#pragma once

#include <cstdio>

namespace psdriver {

// Writes the text read from in as a DSC document of Courier pages of width x height points:
// tabs every eight columns, long lines wrapped, a form feed starts a page; UTF-8 letters
// of Latin-1 print as themselves, others as "?". False when writing fails.
bool TextToPostScript(FILE* in, FILE* out, double width, double height);

}  // namespace psdriver
