/*
 * Reads the job's settings for the renderer. CoreOptions::GetOption asks the core driver for one
 * feature's current option. RenderReaders bundles a printer-data reader, those core options and a
 * SettingsReader; the SettingsReader is built on the first DEVMODE it is given, and later DEVMODEs
 * only retarget it. Text, Bool and Long query the SettingsReader and log when a $-keyword cannot
 * be read. Option and OptionIs read options without logging.
 */
#include "renderer/rsettings.h"

#include <cstring>

#include "common/debug.h"
#include "common/kwprefix.h"

bool CoreOptions::GetOption(LPCSTR pszFeature, LPSTR pszOption, DWORD cbOption)
{
    if (!m_pCore || !pszFeature || !pszOption || !cbOption) return false;
    // The request is the feature name followed by two zero bytes. The zero-filled buffer supplies
    // them, so names are limited to 64 characters.
    char szRequest[66] = {};
    const size_t cch = std::strlen(pszFeature);
    if (cch + 2 > sizeof(szRequest)) return false;
    std::memcpy(szRequest, pszFeature, cch);
    char szAnswer[512] = {};
    DWORD cbNeeded = 0;
    // Passing two bytes less than the buffer keeps the last two bytes zero, so the answer always
    // ends terminated.
    if (FAILED(m_pCore->GetOptions(m_pdevobj, 0, szRequest, static_cast<DWORD>(cch + 2), szAnswer, sizeof(szAnswer) - 2,
                                   &cbNeeded)))
        return false;
    // "feature\0option\0\0"
    if (std::strcmp(szAnswer, pszFeature) != 0) return false;
    // Example: for "InputSlot", the answer "InputSlot\0Tray1\0\0" yields "Tray1" from just past
    // the echoed name's terminator.
    const char* pszValue = szAnswer + cch + 1;
    const size_t cchValue = std::strlen(pszValue);
    // A value that does not fit, terminator included, fails and copies nothing.
    if (cchValue + 1 > cbOption) return false;
    std::memcpy(pszOption, pszValue, cchValue + 1);
    return true;
}

RenderReaders::RenderReaders(HANDLE hPrinter, const OEMPrivateDevmode* pdm, IPrintCorePS2* pCore, PDEVOBJ pdevobj)
    : m_hPrinter(hPrinter)
{
    m_options.Set(pCore, pdevobj);
    m_pData = new PrinterDataReader(hPrinter, PDS_PRINTER, true);
    SetDevmode(pdm);
}

RenderReaders::~RenderReaders()
{
    delete m_pSettings;
    delete m_pData;
}

void RenderReaders::SetDevmode(const OEMPrivateDevmode* pdm)
{
    // The pre-configuration and the PPD's prefix are read once per job: only the DEVMODE moves.
    if (m_pSettings) {
        m_pSettings->SetDevmode(pdm);
        return;
    }
    if (!m_pData) return;
    // The pre-configuration is loaded only here, when the first SettingsReader is built. Without a
    // printer-data reader no SettingsReader exists, and every read then fails.
    auto* pList = new PreConfigList;
    if (pList) pList->Load(m_hPrinter);
    m_pSettings = new SettingsReader(pdm, m_hPrinter, pList, m_pData, &m_options);
}

void RenderReaders::MapKeyword(LPCSTR pszKeyword, LPSTR pszOut, DWORD cbOut) const
{
    MapKeywordToPpd(pszKeyword, m_pSettings ? m_pSettings->Prefix() : "KT", pszOut, cbOut);
}

bool RenderReaders::Text(LPCSTR pszKeyword, LPSTR pszOut, DWORD cbOut)
{
    // Before SetDevmode has built a SettingsReader, every read fails.
    if (m_pSettings && m_pSettings->GetText(pszKeyword, pszOut, cbOut)) return true;
    if (pszKeyword && pszKeyword[0] == '$') KTPS_LOG(DBG_ERROR, "Invalid Feature Keyword [%s].\n", pszKeyword);
    return false;
}

bool RenderReaders::Bool(LPCSTR pszKeyword, bool* pb)
{
    DWORD dw = 0;
    if (m_pSettings && m_pSettings->GetBool(pszKeyword, &dw)) {
        *pb = dw != 0;
        return true;
    }
    if (pszKeyword && pszKeyword[0] == '$') KTPS_LOG(DBG_ERROR, "Invalid Feature Keyword [%s].\n", pszKeyword);
    return false;
}

bool RenderReaders::Long(LPCSTR pszKeyword, LONG* pl)
{
    if (m_pSettings && m_pSettings->GetLong(pszKeyword, pl)) return true;
    if (pszKeyword && pszKeyword[0] == '$') KTPS_LOG(DBG_ERROR, "Invalid Feature Keyword [%s].\n", pszKeyword);
    return false;
}

bool RenderReaders::Option(LPCSTR pszKeyword, LPSTR pszOut, DWORD cbOut)
{
    // Unlike Text, Bool and Long, a failed option read is not logged.
    return m_pSettings && m_pSettings->ReadOption(pszKeyword, pszOut, cbOut);
}

bool RenderReaders::OptionIs(LPCSTR pszKeyword, LPCSTR pszValue)
{
    char sz[256] = {};
    return Option(pszKeyword, sz, sizeof(sz)) && std::strcmp(sz, pszValue) == 0;
}
