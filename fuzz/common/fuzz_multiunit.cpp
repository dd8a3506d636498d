// MultiUnitValue: parsing of arbitrary wide text in every unit and decimal character, and the
// parsed value printed in every unit and precision (the sanitizers are the checks).
//
// Input: one control byte (unit, decimal character, rounding), then UTF-16LE text.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/multiunitvalue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t control = data[0];
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * 2);

    const int nUnit = control % 4;
    const WCHAR wDecimal = (control & 4) ? u',' : u'.';
    MultiUnitValue value(0, MUV_MICROMETRE, wDecimal);
    value.SetRounding((control & 8) != 0);
    if (!value.Parse(text.c_str(), nUnit)) return 0;

    char sz[MUV_TEXT_SIZE];
    for (int nDecimals = 0; nDecimals <= 5; ++nDecimals)
        for (int nOut = MUV_MILLIMETRE; nOut <= MUV_POINT; ++nOut) value.Print(sz, sizeof sz, nDecimals, nOut);
    return 0;
}
