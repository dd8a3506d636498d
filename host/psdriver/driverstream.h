// The driver's stream: the document as DSC PostScript with the driver's header, prolog, setup
// features and page setups, the plug-in's injection points and the job's page layout.
#pragma once

#include <cups/ppd.h>

#include <cstdio>
#include <string>

#include "layout.h"
#include "psdriverhost.h"

namespace psdriver {

// The layout the job's options ask for, noted in the job's result.
Layout JobLayout(Host& h);
// The marked paper's size in points (A4 when the PPD gives none).
void MarkedPaperSize(ppd_file_t* ppd, double* width, double* height);
// The document as the driver's stream, with the injection points; DrvSendPage after each page.
void WriteStream(Host& h, FILE* in, const std::string& title, const Layout& layout);

}  // namespace psdriver
