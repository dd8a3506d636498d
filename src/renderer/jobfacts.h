// The facts a job's DocumentInfo starts with at the start of the document: the n-up value, the
// spooler's job and printer facts, the pre-configured secrets and account, the tab-margin shift
// and the output bin's display name. Each setter leaves its items unset when a fact is missing.
#pragma once

#include "renderer/documentinfo.h"
#include "renderer/rsettings.h"

// The n-up value: 2 for a signature or a spooled booklet, else the pages per sheet.
void SetNupFact(DocumentInfo& info, RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj);
// The job id, document, user and machine names the spooler holds; the job id and the
// document name the driver was given when the spooler has none.
void SetSpoolerJobFacts(DocumentInfo& info, HANDLE hPrinter, DWORD dwJobId, LPCWSTR pszDocName);
// The port and printer names.
void SetPrinterFacts(DocumentInfo& info, HANDLE hPrinter);
// The pre-configured secure-print user and PIN, job owner, mail address and account record.
void SetPreConfiguredFacts(DocumentInfo& info, PrinterDataReader& data);
// The tab-margin shift mode: 2 for the extended feature set on, else 1 or 3 by the older one.
void SetTabMarginShiftFact(DocumentInfo& info, RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj);
// The display name of the chosen output bin.
void SetOutputBinFact(DocumentInfo& info, RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj);
