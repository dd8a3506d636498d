// A colour bitmap selected into a memory DC for the drawing tests, read back as rows of
// characters (one per pixel, by a legend of colours) so expectations show the picture itself.
// With LUMENO_TEST_PNG_DIR set, each canvas is also written there as a PNG to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"

namespace gditest {

class Canvas {
public:
    Canvas(int width, int height, COLORREF paper = RGB(255, 255, 255))
        : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)),
          bitmap_(platform::ui::CreateColorBitmap(width, height))
    {
        previous_ = SelectObject(dc_, bitmap_);
        HBRUSH brush = CreateSolidBrush(paper);
        const RECT all{0, 0, width, height};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        if (const char* dir = std::getenv("LUMENO_TEST_PNG_DIR")) {
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            platform::ui::WriteBitmapPng(bitmap_, std::string(dir) + "/" + test->test_suite_name() + "." + test->name() +
                                                      "." + std::to_string(++Written()) + ".png");
        }
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }

    // Each pixel as the legend's character for its colour, '?' for any other colour.
    std::vector<std::string> Rows(const std::map<COLORREF, char>& legend) const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < height_; ++y) {
            std::string row;
            for (int x = 0; x < width_; ++x) {
                auto it = legend.find(GetPixel(dc_, x, y));
                row.push_back(it == legend.end() ? '?' : it->second);
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Pixels inside rect (and outside it) that are not the paper colour.
    int InkInside(const RECT& rect, COLORREF paper) const { return Ink(rect, paper, true); }
    int InkOutside(const RECT& rect, COLORREF paper) const { return Ink(rect, paper, false); }

private:
    static int& Written()
    {
        static int count = 0;
        return count;
    }
    int Ink(const RECT& rect, COLORREF paper, bool inside) const
    {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                if (in == inside && GetPixel(dc_, x, y) != paper) ++count;
            }
        return count;
    }

    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace gditest
