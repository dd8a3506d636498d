// Which picture of the model library shows a choice of the Paper / Output page. Each rule
// answers a bitmap id, or 0 for no picture.
#pragma once

#include <string>

#include "platform/types.h"

DWORD JobTypePicture(const std::string& jobType, bool bSecureShowsBox);
DWORD ColorModePicture(const std::string& colorMode);
DWORD DuplexPicture(const std::string& duplex, bool bPortrait);
DWORD StaplePicture(const std::string& staple);
DWORD FoldPicture(const std::string& fold);
DWORD PunchPicture(const std::string& punch, int nHoles);

// What decides how many holes the punch makes.
struct PunchHoleFacts {
    bool bTwoHoleModel = false;     // model capability 0x00400000
    bool bHasHolesSetting = false;  // the printer offers a number-of-holes setting
    std::string holesSetting;       // its value ("Auto", "3Holes", ...)
    std::string punchingSettings;   // the printer description's hole-punching value, may be empty
    std::string outputOptions;      // the installed output option (the finisher)
};

// 2, 3 or 4.
int NumberOfHoles(const PunchHoleFacts& facts);
