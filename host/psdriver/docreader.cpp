/*
 * Reads a file through one fixed buffer. LineReader hands out whole lines, or runs of plain lines
 * left in its buffer, and counts the bytes it has consumed. IndexPages scans the file once for the
 * offsets of each "%%Page:" and of the trailer. PlannedLines then seeks between those offsets
 * segment by segment (head, planned pages, trailer), so pages are reordered without holding the
 * document in memory.
 */
#include "docreader.h"

#include <cstring>
#include <utility>

#include "commentscan.h"

namespace psdriver {

namespace {
constexpr size_t kLongestLine = 64u << 20;  // a line without end is passed on in pieces
}

bool LineReader::Next(std::string* line)
{
    line->clear();
    for (;;) {
        if (m_pos == m_len) {
            m_len = std::fread(m_buf.data(), 1, m_buf.size(), m_f);
            m_pos = 0;
            // At end of file this is true only when a last line without '\n' was gathered.
            if (m_len == 0) return !line->empty();
        }
        const char* start = m_buf.data() + m_pos;
        const void* nl = std::memchr(start, '\n', m_len - m_pos);
        // n counts the '\n' itself; with no newline the rest of the buffer is taken and the loop
        // refills.
        const size_t n = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) + 1 : m_len - m_pos;
        line->append(start, n);
        m_pos += n;
        m_offset += static_cast<long long>(n);
        if (nl || line->size() > kLongestLine) return true;
    }
}

bool LineReader::NextPlain(std::string_view* run)
{
    if (m_pos == m_len) {
        m_len = std::fread(m_buf.data(), 1, m_buf.size(), m_f);
        m_pos = 0;
    }
    const char* start = m_buf.data() + m_pos;
    const size_t size = m_len - m_pos;
    // Under two bytes the "%%" test cannot be made, and FindCommentLine never looks at start, so a
    // buffer beginning with "%%" is left to Next.
    if (size < 2 || (start[0] == '%' && start[1] == '%')) return false;
    // The run ends before the first line beginning with "%%", else after the last line end.
    const char* end = FindCommentLine(start, start + size);
    if (!end) {
        const void* last = memrchr(start, '\n', size);
        // No complete line is buffered, so Next must gather it across refills.
        if (!last) return false;
        end = static_cast<const char*>(last) + 1;
    }
    *run = std::string_view(start, static_cast<size_t>(end - start));
    m_pos += run->size();
    m_offset += static_cast<long long>(run->size());
    return true;
}

bool LineReader::Seek(long long offset)
{
    if (fseeko(m_f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    // Emptying the buffer makes the next read refill from the new position.
    m_pos = m_len = 0;
    m_offset = offset;
    return true;
}

bool IndexPages(FILE* f, PageIndex* index)
{
    *index = PageIndex{};
    LineReader reader(f);
    if (!reader.Seek(0)) return false;
    std::string line;
    // at is the start offset of the line just read, since Offset has already moved past it.
    for (long long at = 0; reader.Next(&line); at = reader.Offset()) {
        if (line.compare(0, 7, "%%Page:") == 0) {
            index->pages.push_back(at);
            // Forgetting an earlier "%%Trailer" keeps only one after the last page.
            index->trailer = -1;
        } else if (line.compare(0, 9, "%%Trailer") == 0 && index->trailer < 0) {
            index->trailer = at;
        }
    }
    index->end = reader.Offset();
    // Without a trailer the last page runs to the end of the file.
    if (index->trailer < 0) index->trailer = index->end;
    index->firstPage = index->pages.empty() ? index->trailer : index->pages.front();
    return !std::ferror(f);
}

PlannedLines::PlannedLines(FILE* f, PageIndex index, std::vector<int> plan)
    : m_reader(f), m_index(std::move(index)), m_plan(std::move(plan))
{
    m_reader.Seek(0);
    m_segmentEnd = m_index.firstPage;
}

bool PlannedLines::StartSegment()
{
    ++m_segment;
    // With a plan of 3 pages, segments 1 to 3 are pages, 4 is the trailer and 5 ends the reading.
    if (m_segment > m_plan.size() + 1) return false;
    if (m_segment == m_plan.size() + 1) {
        m_segmentEnd = m_index.end;
        return m_reader.Seek(m_index.trailer);
    }
    const int page = m_plan[m_segment - 1];
    if (page < 0 || page >= m_index.Count()) {
        m_blankPending = true;
        // A segment end of 0 makes Next start the following segment right after the blank page's
        // line.
        m_segmentEnd = 0;
        return true;
    }
    m_segmentEnd = m_index.PageEnd(static_cast<size_t>(page));
    return m_reader.Seek(m_index.pages[static_cast<size_t>(page)]);
}

// What was already read must stay part of the new plan.
bool PlannedLines::Replan(std::vector<int> plan)
{
    // Only the head (segment 0) or the first page (segment 1) may still be read.
    if (m_segment > 1 || plan.empty()) return false;
    if (m_segment == 1 && (m_plan.empty() || plan[0] != m_plan[0])) return false;
    m_plan = std::move(plan);
    return true;
}

bool PlannedLines::Next(std::string* line)
{
    for (;;) {
        if (m_blankPending) {
            m_blankPending = false;
            *line = "%%Page: blank 0\n";
            return true;
        }
        if (m_reader.Offset() < m_segmentEnd) return m_reader.Next(line);
        if (!StartSegment()) return false;
    }
}

}  // namespace psdriver
