// "JclHandler": the job-control header in front of the stream and the trailer after it.
#include <cstring>
#include <string>

#include "common/devmode.h"
#include "renderer/documentinfo.h"
#include "renderer/pjlheader.h"
#include "renderer/renderingfunction.h"
#include "renderer/rsettings.h"

namespace {

// Writes a job-control header to the spooler ahead of the print stream and a matching trailer to
// the output after it. AttachSystem keeps the job only for serialize or direct kinds whose output
// options can be read. OnJobHeader then builds the header once from the job's DocumentInfo, and
// OnEndStream2 closes it with a trailer. StoreState and RestoreState carry the option flags across
// as three bytes.
class JclHandler final : public RenderingFunction {
public:
    LPCSTR Name() const override { return "JclHandler"; }

    // Serves a spooled or direct job whose output options can be read, and notes them.
    HRESULT AttachSystem(IRenderingSystem* pSystem) override
    {
        return AttachIfServed(pSystem, [this](RenderReaders& r) { return ReadOutputOptions(r); });
    }

    HRESULT OnJobHeader() override
    {
        // The header goes out at most once. A missing DocumentInfo or unreadable readers skip it
        // quietly with S_OK rather than failing the job.
        if (m_bNoJobControl || m_bWritten) return S_OK;
        DocumentInfo* pInfo = nullptr;
        if (FAILED(m_pSystem->GetDocumentInfo(&pInfo)) || !pInfo) return S_OK;
        const OEMPrivateDevmode* pdm = ValidPrivate();
        RenderReaders r(m_hPrinter, pdm, m_pCore, m_pdevobj);
        if (!r.IsValid()) return S_OK;
        // The dialect is kept because the trailer is composed later without the readers.
        m_wDialect = JclDialect(r.data());
        std::string header;
        ComposeJobHeader(*pInfo, r, pdm ? pdm->wModelId : 0, pdm ? pdm->wOwnerStringCode : 0, m_bMetafile, &header);
        if (header.empty()) return S_OK;
        const HRESULT hr = m_pSystem->WriteSpooler(header.data(), static_cast<DWORD>(header.size()));
        // Only a successful write arms the trailer; a failed write returns its HRESULT and no
        // trailer follows.
        if (SUCCEEDED(hr)) m_bWritten = true;
        return hr;
    }

    HRESULT OnEndStream2() override
    {
        if (!m_bWritten || m_bNoJobControl || m_bCtrlDAfter) return S_OK;
        std::string trailer;
        ComposeJobTrailer(m_wDialect, &trailer);
        if (trailer.empty()) return S_OK;
        return m_pSystem->WriteOutput(trailer.data(), static_cast<DWORD>(trailer.size()));
    }

    HRESULT StoreState(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbState) override
    {
        // Byte order: Ctrl-D after, no job control, metafile spooling; each is 0 or 1.
        if (!pBuffer || cbBuffer < 3 || !pcbState) return E_INVALIDARG;
        pBuffer[0] = m_bCtrlDAfter;
        pBuffer[1] = m_bNoJobControl;
        pBuffer[2] = m_bMetafile;
        *pcbState = 3;
        return S_OK;
    }

    HRESULT RestoreState(const BYTE* pData, DWORD cbSize) override
    {
        if (!pData || cbSize < 3) return E_INVALIDARG;
        // Any nonzero byte counts as true.
        m_bCtrlDAfter = pData[0] != 0;
        m_bMetafile = pData[2] != 0;
        return S_OK;
    }

private:
    // Notes whether the job gets a header at all, a Ctrl-D after it and metafile spooling;
    // false for a job kind without a header or options that cannot be read.
    bool ReadOutputOptions(RenderReaders& r)
    {
        char szFormat[64] = {}, szCtrlD[64] = {}, szMeta[64] = {};
        if ((m_dwKind != RS_KIND_SERIALIZE && m_dwKind != RS_KIND_DIRECT) ||
            !r.Option("%OutputFormat", szFormat, sizeof(szFormat)) || !r.Option("%CtrlDAfter", szCtrlD, sizeof(szCtrlD)) ||
            !r.Option("%MetafileSpooling", szMeta, sizeof(szMeta)))
            return false;
        // An "EPS" or "Archive" output format gets neither header nor trailer.
        m_bNoJobControl = std::strcmp(szFormat, "EPS") == 0 || std::strcmp(szFormat, "Archive") == 0;
        // Any value other than exactly "False" counts as a Ctrl-D after, which suppresses the
        // trailer.
        m_bCtrlDAfter = std::strcmp(szCtrlD, "False") != 0;
        m_bMetafile = std::strcmp(szMeta, "True") == 0;
        return true;
    }

    bool m_bNoJobControl = false;
    bool m_bCtrlDAfter = false;
    bool m_bMetafile = false;
    // Set only once a header has reached the spooler; the trailer depends on it.
    bool m_bWritten = false;
    WORD m_wDialect = JCL_NONE;
};

}  // namespace

RenderingFunction* CreateJclHandlerFunction() { return new JclHandler; }
