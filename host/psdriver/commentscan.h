// Finding the next DSC comment line ("%%" at a line's start) in a block of a document, the
// one search every byte of a page's drawing goes through.
#pragma once

namespace psdriver {

// The first "%%" in (begin, end) that follows a line end, both '%' inside the block; null when
// there is none. begin itself is not looked at.
const char* FindCommentLine(const char* begin, const char* end);

}  // namespace psdriver
