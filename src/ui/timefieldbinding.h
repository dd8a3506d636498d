// A time of day in a date-time picker, stored as hour * 256 + minute (0xFFFF: not set, shown as
// 00:00). Seconds and the date are not part of the setting.
#pragma once

#include "ui/controlbinding.h"

constexpr WORD TIME_FIELD_NOT_SET = 0xFFFF;

class TimeFieldBinding : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

    void Init() override;
    void Refresh() override;
    bool OnDateTimeChange(const NMDATETIMECHANGE* pChange) override;
};
