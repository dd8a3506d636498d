#include "renderer/pjlheader.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/debug.h"
#include "common/modelbinding.h"
#include "common/stringrule.h"
#include "modellib/oupm.h"
#include "platform/system.h"
#include "renderer/jobstrings.h"

namespace {

constexpr char kUEL[] = "\x1B%-12345X";

struct LimitRow {
    DWORD dwKey;
    DWORD dwFlags;
    WORD wMin;
    WORD wMax;
};

enum LimitKey : DWORD { LK_HOST = 1, LK_OWNER = 2, LK_DOCNAME = 7, LK_JOBNAME = 8 };

// Character classes of the values that have no row in the limit table, from the text-entry
// rules of the fields they are typed in. Secrets may arrive in their encoded (base64) form,
// so they are judged as printable ASCII.
constexpr DWORD kClassesDigits = FR_CLASS_DIGIT;                                 // box number, plain PIN
constexpr DWORD kClassesPrintable = FR_CLASS_DIGIT | FR_CLASS_ASCII;             // secrets, account id
constexpr DWORD kClassesUserId = FR_CLASS_DIGIT | FR_CLASS_ASCII | FR_TABLE_10;  // secure-print user
constexpr DWORD kClassesName = FR_CLASS_DIGIT | FR_CLASS_ASCII | FR_CLASS_KATAKANA | FR_CLASS_DOUBLEBYTE;
constexpr DWORD kClassBits = 0x0000FFFF;  // the class part of a row's flags

// The job types "$JobType" names, in the order of their names below.
enum JobType : int { kJobNormal, kJobSecure, kJobProof, kJobDelay, kJobFax, kJobBox, kJobHighSecure, kJobMailBox };
constexpr const char* kJobTypeNames[] = {"Normal", "Secure", "Proof", "Delay", "DFax", "Box", "Hi_Secure", "MailBox"};
constexpr int kJobTypeCount = static_cast<int>(std::size(kJobTypeNames));

// 8-bit text of the system code page from wide text.
std::string Ansi(LPCWSTR psz)
{
    if (!psz || !*psz) return {};
    const int cb = WideCharToMultiByte(CP_ACP, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 0) return {};
    std::string s(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_ACP, 0, psz, -1, s.data(), cb, nullptr, nullptr);
    s.resize(static_cast<size_t>(cb - 1));
    return s;
}

// UTF-8 from wide text; false when it does not convert.
bool Utf8(LPCWSTR psz, std::string* pOut)
{
    pOut->clear();
    if (!psz || !*psz) return true;
    const int cb = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 0) return false;
    pOut->assign(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_UTF8, 0, psz, -1, pOut->data(), cb, nullptr, nullptr);
    pOut->resize(static_cast<size_t>(cb - 1));
    return true;
}

// Text in the ANSI code page widened; empty for none or text that does not convert.
std::u16string WideFromAnsi(LPCSTR psz)
{
    if (!psz || !*psz) return {};
    const int cch = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (cch <= 0) return {};
    std::u16string w(static_cast<size_t>(cch), u'\0');
    MultiByteToWideChar(CP_ACP, 0, psz, -1, w.data(), cch);
    w.resize(static_cast<size_t>(cch - 1));
    return w;
}

// True when the text holds only characters of the allowed classes (the string rule without
// its length limits); every class excludes the control characters.
bool HasOnly(const std::u16string& text, DWORD dwClasses)
{
    DWORD dwReason = 0;
    return CheckStringRuleW(text.c_str(), dwClasses, 0, 0, &dwReason);
}

// Writes the header's lines. No value can end its line or its quoted text early: a value that
// holds a control character, or (in the PJL dialects, where values stand between quotes) a
// quote, is refused and its line left out.
class Writer {
public:
    Writer(WORD wDialect, std::string* pOut) : m_d(wDialect), m_out(*pOut) { m_out.reserve(0x8000); }
    void Raw(const std::string& s) { m_out.append(s); }
    void Setting(const char* k, const std::string& v)
    {
        if (m_d >= JCL_PJL && Accepts(k, v)) Line({"@PJL SET ", k, "=", v.c_str()});
    }
    void QSetting(const char* k, const std::string& v)
    {
        if (m_d >= JCL_PJL && Accepts(k, v)) Line({"@PJL SET ", k, "=\"", v.c_str(), "\""});
    }
    void Comment(const char* k, const std::string& v)
    {
        if (m_d >= JCL_PJL && Accepts(k, v)) Line({"@PJL COMMENT ", k, "=", v.c_str()});
    }
    void RawAttr(const std::string& text)
    {
        if (text.empty() || !Accepts("raw attribute", text)) return;
        if (m_d == JCL_ATTRIBUTE) Line({text.c_str()});
        else if (m_d == JCL_PJL_JOBATTR) Line({"@PJL SET JOBATTR=\"", text.c_str(), "\""});
    }
    void Attr(const char* k, const std::string& v)
    {
        if (!Accepts(k, v)) return;
        if (m_d == JCL_ATTRIBUTE) Line({"@", k, "=", v.c_str()});
        else if (m_d == JCL_PJL_JOBATTR) Line({"@PJL SET JOBATTR=\"@", k, "=", v.c_str(), "\""});
    }
    // True when the value can stand in a line of this dialect.
    bool Fits(const std::string& v) const
    {
        for (const char c : v) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F || (c == '"' && m_d >= JCL_PJL)) return false;
        }
        return true;
    }
    WORD dialect() const { return m_d; }

private:
    // The value's own text is never logged: it may be a secret.
    bool Accepts(const char* pszKey, const std::string& v) const
    {
        if (Fits(v)) return true;
        KTPS_LOG(DBG_WARN, "The value of %s holds a line break, control character or quote: line left out.\n", pszKey);
        return false;
    }
    // One line of pieces, ended by CR LF (the GCC 12 string-concatenation warnings stay away).
    void Line(std::initializer_list<const char*> parts)
    {
        for (const char* p : parts) m_out.append(p);
        m_out.append("\r\n");
    }
    WORD m_d;
    std::string& m_out;
};

class Composer {
public:
    Composer(DocumentInfo& info, RenderReaders& r, WORD wModel, WORD wOwnerCode, WORD wDialect, std::string* pOut)
        : m_info(info), m_r(r), m_d(r.data()), m_w(wDialect, pOut), m_wOwnerCode(wOwnerCode)
    {
        m_limits[0] = {LK_HOST, 0x0008000F, 0, 32};
        m_limits[1] = {LK_OWNER, 0x000C000F, 0, 0};
        m_limits[2] = {LK_DOCNAME, 0x000E000F, 0, 24};
        m_limits[3] = {LK_JOBNAME, 0x000E000F, 0, 24};
        m_limits[4] = {0, 0, 0, 0};
        const OUPM_FIELDLIMIT* pTable = nullptr;
        if (CallModelFunction(OUPF_FUNCID_GETJOBOWNERLIMITS, wModel, nullptr, &pTable) && pTable) {
            for (int n = 0; n < 64 && pTable[n].dwId != 0; ++n) {
                for (LimitRow& row : m_limits) {
                    if (row.dwKey != 0 && row.dwKey == pTable[n].dwId)
                        row = {pTable[n].dwId, MAKELONG(pTable[n].w1, pTable[n].w2), pTable[n].w4, pTable[n].w5};
                }
            }
        }
    }

    void Run();

private:
    const LimitRow& Row(DWORD dwKey) const
    {
        for (const LimitRow& row : m_limits)
            if (row.dwKey == dwKey) return row;
        return m_limits[4];
    }
    bool Passes(DWORD dwKey, LPCWSTR psz) const
    {
        const LimitRow& row = Row(dwKey);
        DWORD dwReason = 0;
        return CheckStringRuleW(psz ? psz : u"", row.dwFlags, row.wMin, row.wMax, &dwReason);
    }
    bool ClassesOf(DWORD dwKey, const std::u16string& text) const { return HasOnly(text, Row(dwKey).dwFlags & kClassBits); }
    // An attribute whose value must hold only the classes allowed; a value that does not is
    // left out, as a value that cannot be read is.
    void CheckedAttr(const char* pszKey, const std::u16string& value, DWORD dwClasses)
    {
        if (HasOnly(value, dwClasses)) m_w.Attr(pszKey, Ansi(value.c_str()));
        else KTPS_LOG(DBG_WARN, "The value of %s holds characters its field does not allow: line left out.\n", pszKey);
    }
    bool LengthWithin(DWORD dwKey, size_t cb) const
    {
        const LimitRow& row = Row(dwKey);
        return (row.wMin == 0 || cb >= row.wMin) && (row.wMax == 0 || cb <= row.wMax);
    }
    std::string ItemText(DWORD dwItem) const
    {
        LPCSTR psz = m_info.GetText(dwItem);
        return psz ? psz : "";
    }
    bool AccountStatus() { return m_d.GetJobAccountStatus() != 0; }
    void OwnerSourceRow(DWORD* pdwMode, bool* pbPassword)
    {
        WORD w = m_d.GetSupportBrantel();
        if (w > 3) w = 0;
        *pdwMode = w == 0 ? 0 : w == 1 ? 1 : 2;
        *pbPassword = w == 3 || (w == 2 && m_d.TestCapability(PDCAP_OWNER_PASSWORD));
    }
    void NupAttr()
    {
        WORD wNup = 0;
        m_info.GetWord(DII_NUP, &wNup);
        char sz[16];
        if (wNup <= 1) std::snprintf(sz, sizeof(sz), "1");
        else std::snprintf(sz, sizeof(sz), "N%d", wNup);
        m_w.Attr("NLPP", sz);
    }
    void HostAttr()
    {
        std::string utf8;
        LPCWSTR pszMachine = m_info.GetTextW(DII_MACHINENAME);
        if (Utf8(pszMachine, &utf8) && !utf8.empty() && LengthWithin(LK_HOST, utf8.size()) &&
            ClassesOf(LK_HOST, pszMachine) && m_w.Fits(utf8))
            m_w.Attr("CNAM", utf8);
        else
            m_w.Attr("CNAM", "UnknownHost");
    }
    void EnsureOwnerStrings(DWORD dwMode)
    {
        if (!m_info.IsSet(DII_HOSTADDRESS)) {
            char sz[64] = {};
            if (MakeHostAddressString(sz, sizeof(sz))) m_info.SetText(DII_HOSTADDRESS, sz);
        }
        if (!m_info.IsSet(DII_OWNERSTRING)) {
            auto readName = [](void* ctx, DWORD src, LPWSTR psz, DWORD cb) {
                return static_cast<PrinterDataReader*>(ctx)->Read(u"OEMJobOwnerName", psz, cb, src == 2 ? PDS_PRINTER : src);
            };
            const JobDataCallbacks cb = {readName, nullptr, nullptr, nullptr, &m_d};
            char sz[64] = {};
            if (MakeOwnerString(cb, m_d.GetJobOwnerChoice(), dwMode, m_wOwnerCode, sz, sizeof(sz)))
                m_info.SetText(DII_OWNERSTRING, sz);
        }
    }
    void OwnerMode(DWORD dwMode, bool bPassword);
    void AccountModeA();
    void AccountModeB();
    void ChargeAndDocName(const BYTE* pRecord, bool bModeA);
    void ConfidentialHold(JobType type, bool bAttr, bool bEncrypt);
    void DelayedStart();
    void BoxStore(bool bEncrypt);
    void JobNameAttr(bool bAttr);
    void JobTypeBlock(JobType type);

    DocumentInfo& m_info;
    RenderReaders& m_r;
    PrinterDataReader& m_d;
    Writer m_w;
    WORD m_wOwnerCode;
    LimitRow m_limits[5];
    JobType m_jobType = kJobNormal;
};

struct AccountView {
    DWORD dwFlags;
    std::u16string user, account, password, chargeUser, chargePassword;
};

// The fields of an account record's bytes; all empty without a record.
AccountView ViewOf(const BYTE* p)
{
    AccountView v{};
    if (!p) return v;
    std::memcpy(&v.dwFlags, p, 4);
    auto field = [p](size_t off, size_t cch) {
        std::u16string s(reinterpret_cast<const char16_t*>(p + off), cch);
        s.resize(std::char_traits<char16_t>::length(s.c_str()) < cch ? std::char_traits<char16_t>::length(s.c_str()) : cch);
        return s;
    };
    v.user = field(4, 33);
    v.account = field(70, 33);
    v.password = field(136, 17);
    v.chargeUser = field(170, 33);
    v.chargePassword = field(236, 17);
    return v;
}

// The owner block without account mode: the owner string alone in owner-source mode 1, else the
// host, N-up and, when the account is on, the owner and its password.
void Composer::OwnerMode(DWORD dwMode, bool bPassword)
{
    if (dwMode == 1) {
        if (AccountStatus()) m_w.RawAttr(ItemText(DII_OWNERSTRING));
        return;
    }
    m_w.RawAttr(ItemText(DII_HOSTADDRESS));
    NupAttr();
    if (!AccountStatus()) return;
    const WORD d = m_d.GetJobOwnerChoice();
    std::string value;
    if (d == 0 || d == 3 || d == 7 || d == 8) {
        value.assign("@").append(Ansi(m_info.GetTextW(DII_USERNAME))).append("\\").append(Ansi(m_info.GetTextW(DII_MACHINENAME)));
    } else if (d == 1 || d == 4 || d == 5 || d == 6) {
        value.assign("@").append(ItemText(DII_OWNERNAME));
    }
    if (value.size() > 32) value.resize(32);
    CheckedAttr("JOAU", WideFromAnsi(value.c_str()), Row(LK_OWNER).dwFlags & kClassBits);
    const std::u16string password = WideFromAnsi(ItemText(DII_OWNERPASSWORD).c_str());
    if (bPassword && !password.empty())
        CheckedAttr(m_d.TestCapability(PDCAP_ENCODED_SECRETS) ? "JOEP" : "JOAP", password, kClassesPrintable);
}

// The charge account and, when it passes its length rule, the document name, for account modes A and B.
void Composer::ChargeAndDocName(const BYTE* pRecord, bool)
{
    const AccountView v = ViewOf(pRecord);
    if (!v.chargeUser.empty()) {
        CheckedAttr("ACID", v.chargeUser, kClassesName);
        CheckedAttr("ACEP", v.chargePassword, kClassesPrintable);
    }
    LPCWSTR pszDoc = m_info.GetTextW(DII_DOCNAME);
    char szCut[128] = {};
    DWORD dwReason = 0;
    const LimitRow& row = Row(LK_DOCNAME);
    if (pszDoc && CheckStringRuleW(pszDoc, row.dwFlags, row.wMin, row.wMax, &dwReason, szCut, sizeof(szCut))) {
        // The name cut to the row's maximum, in UTF-8.
        std::u16string w(pszDoc);
        if (row.wMax && w.size() > row.wMax) w.resize(row.wMax);
        std::string utf8;
        if (Utf8(w.c_str(), &utf8)) m_w.Attr("ACNA", utf8);
    }
}

// Account mode A: the account record's user, account and password, and the charge account unless
// the record came from a prompt.
void Composer::AccountModeA()
{
    const BYTE* pRecord = static_cast<const BYTE*>(m_info.GetRecord(DII_ACCOUNT));
    AccountView v = ViewOf(pRecord);
    char szSelect[64] = {};
    if (!(v.dwFlags & 0x80000003u) && m_d.ReadInstallableOption("KTSelectID", szSelect, sizeof(szSelect)) &&
        (std::strcmp(szSelect, "UserID_AccountID") == 0 || std::strcmp(szSelect, "UserID") == 0)) {
        std::u16string user = v.user.substr(0, 32);
        m_info.SetTextW(DII_USERNAME, user.c_str());
    }
    // The account's own user id is what the printer charges, whether or not it also became
    // the job's user name above (a prompted record keeps the logged-on name there).
    std::u16string userId = v.user.substr(0, 32);
    if (!Passes(LK_OWNER, userId.c_str()) || !m_w.Fits(Ansi(userId.c_str()))) userId = u"UnknownUser";
    m_w.RawAttr(ItemText(DII_HOSTADDRESS));
    HostAttr();
    NupAttr();
    if (!AccountStatus()) return;
    std::u16string password = v.password, account = v.account;
    const DWORD dwDefault = m_d.GetJobAccountDefault();
    if (dwDefault == 1) {
        userId = u"UnknownUser";
        password.clear();
        account.clear();
    }
    m_w.Attr("JOAU", Ansi(userId.c_str()));
    CheckedAttr("JOEP", password, kClassesPrintable);
    if (!m_d.TestCapability(PDCAP_NO_ACCOUNT_ID)) CheckedAttr("DAID", account, kClassesPrintable);
    if (!(v.dwFlags & 0x80000000u) && dwDefault != 0 && m_jobType != kJobFax && !m_d.TestCapability(PDCAP_DOCNAME_COMMENT))
        ChargeAndDocName(pRecord, true);
}

// Account mode B: the job owner and its password, the document name as a comment or a charge, and
// the date and time.
void Composer::AccountModeB()
{
    const std::u16string password = WideFromAnsi(ItemText(DII_OWNERPASSWORD).c_str());
    m_w.RawAttr(ItemText(DII_HOSTADDRESS));
    HostAttr();
    NupAttr();
    if (AccountStatus()) {
        const WORD d = m_d.GetJobOwnerChoice();
        std::u16string owner = (d == 1 || d == 5) ? WideFromAnsi(ItemText(DII_OWNERNAME).c_str())
                                                  : std::u16string(m_info.GetTextW(DII_USERNAME) ? m_info.GetTextW(DII_USERNAME) : u"");
        std::string utf8;
        const std::string ansi = Ansi(owner.c_str());
        if (!owner.empty() && LengthWithin(LK_OWNER, ansi.size()) && ClassesOf(LK_OWNER, owner) &&
            Utf8(owner.c_str(), &utf8) && m_w.Fits(utf8))
            m_w.Attr("JOAU", utf8);
        else
            m_w.Attr("JOAU", "UnknownUser");
        CheckedAttr("JOEP", password, kClassesPrintable);
    }
    if (m_d.TestCapability(PDCAP_DOCNAME_COMMENT)) {
        LPCWSTR pszDoc = m_info.GetTextW(DII_DOCNAME);
        const LimitRow& row = Row(LK_DOCNAME);
        DWORD dwReason = 0;
        if (pszDoc && CheckStringRuleW(pszDoc, row.dwFlags, row.wMin, row.wMax, &dwReason)) {
            std::u16string w(pszDoc);
            if (w.size() > 24) w.resize(24);
            std::string utf8;
            if (Utf8(w.c_str(), &utf8)) m_w.Comment("DNAME", utf8);
        }
    } else {
        ChargeAndDocName(static_cast<const BYTE*>(m_info.GetRecord(DII_ACCOUNT)), false);
    }
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%02d/%02d/%04d", t.wMonth, t.wDay, t.wYear);
    m_w.Comment("DATE", sz);
    std::snprintf(sz, sizeof(sz), "%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
    m_w.Comment("TIME", sz);
}

// Holds a confidential job under its PIN: Secure as a private hold, Hi_Secure as a secure one.
// A PIN with characters its field does not allow counts as no PIN.
void Composer::ConfidentialHold(JobType type, bool bAttr, bool bEncrypt)
{
    std::string pin = ItemText(DII_SECUREPIN);
    if (!HasOnly(WideFromAnsi(pin.c_str()), bEncrypt ? kClassesPrintable : kClassesDigits)) pin.clear();
    if (bAttr) {
        m_w.Attr("ACPR", "CONFIDENTIAL");
        if (!pin.empty()) m_w.Attr(bEncrypt ? "EPWD" : "ACPW", pin);
        return;
    }
    m_w.Setting("HOLD", "STORE");
    if (pin.empty()) return;
    m_w.Setting("HOLDTYPE", type == kJobSecure ? "PRIVATE" : "SECURE");
    m_w.QSetting(bEncrypt ? "HOLDENCRYPTKEY" : "HOLDKEY", pin);
}

// Starts a delayed job at the hour and minute the user chose: today, or tomorrow once that time
// has passed.
void Composer::DelayedStart()
{
    DWORD dwStart = 0;
    if (!m_r.settings().GetDword("$StartPrintTime", &dwStart)) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const int nHour = static_cast<int>((dwStart >> 8) & 0xFF), nMinute = static_cast<int>(dwStart & 0xFF);
    struct tm tmStart{};
    tmStart.tm_year = now.wYear - 1900;
    tmStart.tm_mon = now.wMonth - 1;
    tmStart.tm_mday = now.wDay;
    tmStart.tm_hour = nHour;
    tmStart.tm_min = nMinute;
    tmStart.tm_isdst = -1;
    if (nHour * 60 + nMinute < now.wHour * 60 + now.wMinute) tmStart.tm_mday += 1;
    mktime(&tmStart);
    char sz[64];
    std::snprintf(sz, sizeof(sz), "%4d:%02d:%02d:%02d:%02d", tmStart.tm_year + 1900, tmStart.tm_mon + 1, tmStart.tm_mday,
                  tmStart.tm_hour, tmStart.tm_min);
    m_w.Attr("PRTM", sz);
}

// Stores the job in a box: its password (encrypted only) and number go along when their
// characters are allowed.
void Composer::BoxStore(bool bEncrypt)
{
    m_w.Setting("HOLD", "BOXSTORE");
    char szPassword[64] = {}, szNumber[16] = {};
    if (m_r.settings().GetText("$BoxPassword", szPassword, sizeof(szPassword)) && szPassword[0] && bEncrypt &&
        HasOnly(WideFromAnsi(szPassword), kClassesPrintable)) {
        m_w.Setting("HOLDTYPE", "PRIVATE");
        m_w.QSetting("BOXENCRYPTKEY", szPassword);
    }
    if (m_r.settings().GetText("$BoxNumber", szNumber, sizeof(szNumber)) && szNumber[0] &&
        HasOnly(WideFromAnsi(szNumber), kClassesDigits))
        m_w.Setting("BOXNUMBER", szNumber);
}

// The job's name as the user chose to give it (typed, or the document's own), when it passes
// its length rule.
void Composer::JobNameAttr(bool bAttr)
{
    char szSpecify[32] = {};
    m_r.settings().GetText("$SpecifyDocName", szSpecify, sizeof(szSpecify));
    std::u16string name = std::strcmp(szSpecify, "Input") == 0 ? WideFromAnsi(ItemText(DII_HEADERDOCNAME).c_str())
                                                               : std::u16string(m_info.GetTextW(DII_DOCNAME) ? m_info.GetTextW(DII_DOCNAME) : u"");
    std::string utf8;
    if (!Passes(LK_JOBNAME, name.c_str()) || !Utf8(name.c_str(), &utf8)) return;
    if (bAttr) m_w.Attr("ACNA", utf8);
    else m_w.QSetting("JOBNAME", utf8);
}

// The settings of a held job type, then the user a held job is filed under and the job's name.
void Composer::JobTypeBlock(JobType type)
{
    const bool bAttr = m_w.dialect() == JCL_ATTRIBUTE;
    const bool bEncrypt = m_d.TestCapability(PDCAP_ENCODED_SECRETS);
    switch (type) {
    case kJobSecure:
    case kJobHighSecure: ConfidentialHold(type, bAttr, bEncrypt); break;
    case kJobProof:
        if (bAttr) m_w.Attr("ACPR", "PROOF");
        else m_w.Setting("HOLD", "PROOF");
        break;
    case kJobDelay: DelayedStart(); break;
    case kJobBox: BoxStore(bEncrypt); break;
    case kJobMailBox:
        if (bAttr) {
            m_w.Attr("ACPR", "CONFIDENTIAL");
        } else {
            m_w.Setting("HOLD", "STORE");
            m_w.Setting("HOLDTYPE", "PUBLIC");
        }
        break;
    default: break;
    }
    if (type == kJobSecure || type == kJobProof || type == kJobHighSecure || type == kJobMailBox) {
        std::string utf8;
        const std::u16string w = WideFromAnsi(ItemText(DII_SECUREUSER).c_str());
        if (HasOnly(w, kClassesUserId) && Utf8(w.c_str(), &utf8) && !utf8.empty()) {
            if (bAttr) m_w.Attr("ACID", utf8);
            else m_w.QSetting("USERNAME", utf8);
        }
    }
    JobNameAttr(bAttr);
}

// The job type "$JobType" names; Normal when it cannot be read or names none of them.
JobType JobTypeOf(RenderReaders& r)
{
    char sz[64] = {};
    if (!r.settings().GetText("$JobType", sz, sizeof(sz))) return kJobNormal;
    for (int i = 0; i < kJobTypeCount; ++i)
        if (std::strcmp(sz, kJobTypeNames[i]) == 0) return static_cast<JobType>(i);
    return kJobNormal;
}

// Writes the whole header: the escape, the owner or account block by the model's mode, the job
// type's settings and the switch to PostScript.
void Composer::Run()
{
    // The document name the user typed, for the header (DII_HEADERDOCNAME).
    WCHAR szDocName[32] = {};
    if (m_r.settings().Get("$DocumentName", DMT_WSTRING, szDocName, sizeof(szDocName))) {
        m_info.SetText(DII_HEADERDOCNAME, Ansi(szDocName).c_str());
    }
    m_jobType = JobTypeOf(m_r);
    m_w.Raw(kUEL);
    if (m_w.dialect() >= JCL_PJL) m_w.Setting("STRINGCODESET", "UTF8");
    DWORD dwMode = 0;
    bool bPassword = false;
    OwnerSourceRow(&dwMode, &bPassword);
    EnsureOwnerStrings(dwMode);
    if (m_d.TestCapability(PDCAP_ACCOUNT_MODE_A)) AccountModeA();
    else if (m_d.TestCapability(PDCAP_ACCOUNT_MODE_B)) AccountModeB();
    else OwnerMode(dwMode, bPassword);
    if (m_jobType != kJobNormal) JobTypeBlock(m_jobType);
    m_w.Raw(m_w.dialect() == JCL_ATTRIBUTE ? "@PL>PostScript\r\n" : "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
}

}  // namespace

WORD JclDialect(PrinterDataReader& data)
{
    return JclDialectOf(data.GetSupportJCL());
}

void ComposeJobHeader(DocumentInfo& info, RenderReaders& r, WORD wModelId, WORD wOwnerStringCode, bool,
                      std::string* pOut)
{
    pOut->clear();
    const WORD wDialect = JclDialect(r.data());
    if (wDialect == JCL_NONE) return;
    ResetOwnerKitBinding();
    Composer(info, r, wModelId, wOwnerStringCode, wDialect, pOut).Run();
    ResetOwnerKitBinding();
}

void ComposeJobTrailer(WORD wDialect, std::string* pOut)
{
    pOut->clear();
    if (wDialect == JCL_NONE) return;
    *pOut = kUEL;
    *pOut += wDialect == JCL_ATTRIBUTE ? "@EOJO\r\n" : "@PJL EOJ\r\n";
}
