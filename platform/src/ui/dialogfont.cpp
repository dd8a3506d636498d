// The dialog font through fontconfig and cairo's FreeType backend: faces are kept per weight and
// slant for the life of the process, and metrics are measured unhinted so they are the same on
// every machine with the same font file.
#include "platform/ui/dialogfont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "dialogfontface.h"

namespace platform::ui {

namespace {

constexpr int kDefaultPointSize = 8;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::mutex g_facesLock;

struct Face {
    cairo_font_face_t* face = nullptr;
    std::string file;
};

// Asks fontconfig for the family; the matched pattern keeps the face's file alive in cairo.
Face MatchFace(int weight, bool italic)
{
    Face result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kDialogFontFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome;
    FcPattern* match = FcFontMatch(nullptr, pattern, &outcome);
    FcPatternDestroy(pattern);
    if (!match) {
        // No font at all on the machine: cairo's own choice still draws and measures.
        result.face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        return result;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) result.file = reinterpret_cast<const char*>(file);
    result.face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    return result;
}

const Face& CachedFace(int weight, bool italic)
{
    static auto* faces = new std::map<std::pair<bool, bool>, Face>;
    const std::pair<bool, bool> key{weight >= 600, italic};
    std::lock_guard guard(g_facesLock);
    auto it = faces->find(key);
    if (it == faces->end()) it = faces->emplace(key, MatchFace(weight, italic)).first;
    return it->second;
}

}  // namespace

LONG DialogFontEmHeight(int pointSize)
{
    if (pointSize <= 0) pointSize = kDefaultPointSize;
    return std::lround(pointSize * static_cast<double>(kScreenDpi) / 72.0);
}

cairo_scaled_font_t* CreateDialogScaledFont(LONG emHeight, int weight, bool italic)
{
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, emHeight, emHeight);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* font = cairo_scaled_font_create(CachedFace(weight, italic).face, &size, &identity, options);
    cairo_font_options_destroy(options);
    return font;
}

// Measures the font at one size; the answers are kept, as every text call asks for them.
DialogFontMetrics MeasureDialogFont(LONG emHeight, int weight, bool italic)
{
    static auto* measured = new std::map<std::tuple<LONG, bool, bool>, DialogFontMetrics>;
    static std::mutex lock;
    const auto key = std::make_tuple(emHeight, weight >= 600, italic);
    {
        std::lock_guard guard(lock);
        auto it = measured->find(key);
        if (it != measured->end()) return it->second;
    }
    DialogFontMetrics metrics{};
    metrics.emHeight = emHeight;
    cairo_scaled_font_t* font = CreateDialogScaledFont(emHeight, weight, italic);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    cairo_text_extents_t alphabet;
    cairo_scaled_font_text_extents(font, kAlphabet, &alphabet);
    cairo_scaled_font_destroy(font);
    metrics.ascent = std::lround(extents.ascent);
    metrics.descent = std::lround(extents.descent);
    metrics.height = metrics.ascent + metrics.descent;
    metrics.averageCharWidth = (std::lround(alphabet.x_advance) / 26 + 1) / 2;
    std::lock_guard guard(lock);
    measured->emplace(key, metrics);
    return metrics;
}

DialogFontMetrics GetDialogFontMetrics(int pointSize, int weight, bool italic)
{
    return MeasureDialogFont(DialogFontEmHeight(pointSize), weight, italic);
}

SIZE GetDialogFontBaseUnits(int pointSize)
{
    const DialogFontMetrics metrics = GetDialogFontMetrics(pointSize);
    return SIZE{metrics.averageCharWidth, metrics.height};
}

std::string DialogFontFile()
{
    return CachedFace(400, false).file;
}

}  // namespace platform::ui
