// The job-owner and secret helpers on arbitrary input: the string rule (8-bit and wide, every
// flag combination, any output size), secret decoding and encoding, the owner strings with an
// owner name and account record of any content, and ownerkit's owner-string export.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/jobowner.h"
#include "common/secret.h"
#include "common/stringrule.h"

LUMENO_EXPORT DWORD ZRGetQJCLStringOfJobOwnerFromInputW(DWORD, LPCWSTR owner, DWORD, DWORD, LPSTR out, DWORD* pcbOut,
                                                        DWORD* pdwStatus);

namespace {

std::u16string WideText(FuzzedDataProvider& in)
{
    const std::string bytes = in.ConsumeRandomLengthString(256);
    std::u16string w(bytes.size() / 2, u'\0');
    std::memcpy(w.data(), bytes.data(), w.size() * 2);
    return w.c_str();  // up to the first zero, as the callers hand it on
}

// Printer data whose owner name, account record and "KTSelectID" are the fuzzer's.
class FuzzedPrinterData final : public JobPrinterData {
public:
    explicit FuzzedPrinterData(FuzzedDataProvider& in) : m_owner(WideText(in)), m_select(in.ConsumeRandomLengthString(64))
    {
        const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(sizeof m_record);
        if (!bytes.empty()) std::memcpy(&m_record, bytes.data(), bytes.size());
        m_bAccountOn = in.ConsumeBool();
    }
    bool ReadOwnerName(DWORD, LPWSTR pszName, DWORD cbName) override
    {
        const size_t cch = cbName / sizeof(WCHAR);
        if (cch == 0 || m_owner.size() >= cch) return false;
        std::memcpy(pszName, m_owner.c_str(), (m_owner.size() + 1) * sizeof(WCHAR));
        return true;
    }
    bool IsAccountModeOn() override { return m_bAccountOn; }
    bool ReadAccountRecord(JobAccountRecord* pRecord) override
    {
        *pRecord = m_record;
        return true;
    }
    bool ReadSelectId(LPSTR pszOption, DWORD cbOption) override
    {
        if (m_select.size() >= cbOption) return false;
        std::memcpy(pszOption, m_select.c_str(), m_select.size() + 1);
        return true;
    }

private:
    std::u16string m_owner;
    std::string m_select;
    JobAccountRecord m_record{};
    bool m_bAccountOn = false;
};

void StringRules(FuzzedDataProvider& in)
{
    const DWORD dwFlags = in.ConsumeIntegral<DWORD>();
    const DWORD cbMin = in.ConsumeIntegralInRange<DWORD>(0, 300);
    const DWORD cbMax = in.ConsumeIntegralInRange<DWORD>(0, 300);
    std::string text = in.ConsumeRandomLengthString(300);
    bool bAllBlank = false;
    ScanStringClasses(text.c_str(), dwFlags, &bAllBlank);
    DWORD dwReason = 0;
    std::vector<char> work(text.c_str(), text.c_str() + std::strlen(text.c_str()) + 1);
    CheckStringRuleA(work.data(), dwFlags, cbMin, cbMax, &dwReason);
    CutStringRule(work.data(), dwFlags, cbMax);

    const std::u16string wide = WideText(in);
    std::vector<char> out(in.ConsumeIntegralInRange<size_t>(1, 64));
    CheckStringRuleW(wide.c_str(), dwFlags, cbMin, cbMax, &dwReason, out.data(), static_cast<DWORD>(out.size()));
}

void Secrets(FuzzedDataProvider& in)
{
    const std::string encoded = in.ConsumeRandomLengthString(200);
    std::vector<char> out(in.ConsumeIntegralInRange<size_t>(1, 128));
    DecodeSecret(encoded.c_str(), out.data(), static_cast<DWORD>(out.size()));
    const std::u16string stored = WideText(in);
    char sz[SECRET_DECODED_BUFFER];
    GetStoredSecret(stored.c_str(), in.ConsumeBool(), sz, sizeof sz);

    // What is encoded decodes to itself (a PIN or key holds no zero byte and fits the buffer).
    const std::string plain = in.ConsumeRandomLengthString(SECRET_DECODED_BUFFER - 1);
    std::vector<char> code(4 * ((plain.size() + 2) / 3) + 1);
    if (!EncodeSecret(plain.c_str(), code.data(), static_cast<DWORD>(code.size()))) std::abort();
    char back[SECRET_DECODED_BUFFER];
    if (!DecodeSecret(code.data(), back, sizeof back) || std::strcmp(back, plain.c_str()) != 0) std::abort();
}

void OwnerStrings(FuzzedDataProvider& in)
{
    FuzzedPrinterData data(in);
    char sz[JOB_OWNER_STRING_SIZE];
    GetJobOwnerString(data, in.ConsumeIntegralInRange<DWORD>(0, 10), in.ConsumeIntegralInRange<DWORD>(0, 2),
                      in.ConsumeIntegral<WORD>(), sz, in.ConsumeIntegralInRange<DWORD>(0, sizeof sz));
    JobAccountRecord record{};
    MakeJobAccountRecord(data, &record);

    const std::u16string owner = WideText(in);
    std::vector<char> out(in.ConsumeIntegralInRange<size_t>(1, 80));
    DWORD cb = static_cast<DWORD>(out.size()), dwStatus = 0;
    if (ZRGetQJCLStringOfJobOwnerFromInputW(1, owner.c_str(), 1, 0, out.data(), &cb, &dwStatus) && cb >= out.size())
        std::abort();  // an answer always leaves room for its terminator
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    StringRules(in);
    Secrets(in);
    OwnerStrings(in);
    return 0;
}
