#!/usr/bin/env python3
"""Writes the PPD files of the two models (QN4100DN.PPD, QN4100N.PPD) beside this script.

The two differ only in their product names and in the duplex unit: the DN model has it
fitted, the N model offers it as an installable option that is not installed.
Run it after changing a feature; the files it writes are the ones that ship.
"""
import os

MARGIN = 12  # points, on every edge

# name: (width, height) in points
SIZES = [
    ("A3", 842, 1191), ("A4", 595, 842), ("A5", 420, 595), ("B4", 729, 1032), ("B5", 516, 729),
    ("Letter", 612, 792), ("Legal", 612, 1008), ("Tabloid", 792, 1224), ("Statement", 396, 612),
    ("Executive", 522, 756), ("KT8-KAI", 765, 1105), ("KT16-KAI", 553, 765),
    ("KT8-KAI-GCO", 774, 1116), ("KT16-KAI-GCO", 558, 774), ("EnvDL", 312, 624),
    ("EnvC5", 459, 649), ("Env10", 297, 684),
]
SIZE_TEXT = {"B4": "B4 (JIS)", "B5": "B5 (JIS)", "KT8-KAI": "8K", "KT16-KAI": "16K",
             "KT8-KAI-GCO": "8K (GCO)", "KT16-KAI-GCO": "16K (GCO)", "EnvDL": "Envelope DL",
             "EnvC5": "Envelope C5", "Env10": "Envelope #10"}

STAPLES = ["None", "LeftDoublePort", "LeftQuadPort", "LeftDoubleLand", "UpperLeftSinglePort",
           "UpperLeftSingleLand", "TopDoublePort", "TopDoubleLand", "TopQuadLand",
           "UpperRightSinglePort", "UpperRightSingleLand", "RightDoublePort", "RightQuadPort",
           "RightDoubleLand", "LowerRightSinglePort", "LowerRightSingleLand", "BottomDoublePort",
           "BottomDoubleLand", "BottomQuadLand", "LowerLeftSinglePort", "LowerLeftSingleLand",
           "SaddleStaple", "MixStapleSingle", "MixStapleDouble"]
PUNCHES = ["None", "LeftPort", "LeftLand", "TopPort", "TopLand", "RightPort", "RightLand",
           "BottomPort", "BottomLand", "MixPunch"]
# Where insert, cover, tab and separator sheets are fed from.
SHEET_SOURCES = ["None", "MSI", "Tray2", "Tray3"]
FOLDS = ["None", "BiFold", "BiFoldInside", "BiFoldOutside", "BiFoldMulti", "ZFoldLeft",
         "ZFoldRight", "ZLFoldInside", "ZLFoldOutside", "CLFoldInside", "CLFoldOutside"]


def pd(keys):
    """setpagedevice invocation for a dictionary body."""
    return "<<%s>> setpagedevice" % keys


def feature(out, key, text, default, options, ui="PickOne", order=("AnySetup", 30)):
    out.append("*OpenUI *%s/%s: %s" % (key, text, ui))
    out.append("*OrderDependency: %d %s *%s" % (order[1], order[0], key))
    out.append("*Default%s: %s" % (key, default))
    for name, label, code in options:
        out.append('*%s %s/%s: "%s"' % (key, name, label, code))
    out.append("*CloseUI: *%s" % key)
    out.append("")


def simple(values, key, number=True):
    """Options whose invocation stores their index under a page-device key."""
    return [(v, v, pd("/%s %d" % (key, i)) if number else pd("/%s (%s)" % (key, v)))
            for i, v in enumerate(values)]


def boolean(key):
    return [("False", "Off", pd("/%s false" % key)), ("True", "On", pd("/%s true" % key))]


def installable(out, key, text, default, options):
    out.append("*OpenUI *%s/%s: PickOne" % (key, text))
    out.append("*Default%s: %s" % (key, default))
    for name, label in options:
        out.append('*%s %s/%s: ""' % (key, name, label))
    out.append("*CloseUI: *%s" % key)
    out.append("")


# The document types the CUPS filter reads, as the driver host does, with their costs: PDF and
# text cost more than PostScript, so that CUPS never turns PostScript into PDF for us first.
CUPS_INPUT_TYPES = (("application/postscript", 0), ("application/pdf", 10), ("text/plain", 10))


def ppd(model, duplex_fitted):
    pcname = "QN%s.PPD" % model.replace("Lumeno ", "").replace(" ", "")
    out = []
    out += [
        '*PPD-Adobe: "4.3"',
        '*% Lumeno 4100 colour printer, PostScript printer description.',
        '*FormatVersion: "4.3"',
        '*FileVersion: "1.0"',
        '*LanguageVersion: English',
        '*LanguageEncoding: ISOLatin1',
        '*PCFileName: "%s"' % pcname,
        '*Manufacturer: "Tavoro"',
        '*Product: "(%s)"' % model,
        '*ModelName: "Tavoro %s"' % model,
        '*ShortNickName: "Tavoro %s"' % model,
        '*NickName: "Tavoro %s PS"' % model,
        '*PSVersion: "(3010.000) 1"',
        '*LanguageLevel: "3"',
        '*ColorDevice: True',
        '*DefaultColorSpace: CMYK',
        '*FileSystem: False',
        '*Throughput: "40"',
        '*LandscapeOrientation: Plus90',
        '*TTRasterizer: Type42',
        '*1284DeviceID: "MFG:Tavoro;MDL:%s;CMD:POSTSCRIPT,PJL;"' % model,
        '*QNHolePunchingSettings: "2_3_Holes"',
    ]
    # Under CUPS our own filter makes the job from what applications print.
    out += ['*cupsFilter2: "%s application/vnd.lumeno-job %d lumenofilter"' % t for t in CUPS_INPUT_TYPES]
    out += [
        '',
        '*HWMargins: %d %d %d %d' % (MARGIN, MARGIN, MARGIN, MARGIN),
        '*VariablePaperSize: True',
        '*MaxMediaWidth: "842"',
        '*MaxMediaHeight: "1224"',
        '*NonUIOrderDependency: 10 AnySetup *CustomPageSize',
        '*CustomPageSize True: "pop pop pop <</PageSize [5 -2 roll] /ImagingBBox null>> setpagedevice"',
        '*ParamCustomPageSize Width: 1 points 283 842',
        '*ParamCustomPageSize Height: 2 points 420 1224',
        '*ParamCustomPageSize WidthOffset: 3 points 0 0',
        '*ParamCustomPageSize HeightOffset: 4 points 0 0',
        '*ParamCustomPageSize Orientation: 5 int 0 0',
        '',
        '*OpenGroup: InstallableOptions/Installable Options',
    ]
    installable(out, "QNDuplexOption", "Duplex Unit", "True" if duplex_fitted else "False",
                [("False", "Not Installed"), ("True", "Installed")])
    installable(out, "QNHardDisk", "Hard Disk", "False", [("False", "Not Installed"), ("True", "Installed")])
    # The memory sizes installable-option detection reports.
    installable(out, "InstalledMemory", "Installed Memory", "256Meg",
                [("256Meg", "256 MB"), ("512Meg", "512 MB"), ("768Meg", "768 MB"), ("1280Meg", "1280 MB")])
    installable(out, "QNPaperTrayConfiguration", "Paper Tray Configuration", "None",
                [("None", "None"), ("1TrayModule", "1 Tray Module")])
    installable(out, "QNOutputOptions", "Output Options", "None",
                [("None", "None"), ("FinisherTypeA", "Finisher A"), ("FinisherTypeB", "Finisher B"),
                 ("Finisher2Holes", "Finisher with 2-Hole Punch"), ("Finisher3Holes", "Finisher with 3-Hole Punch"),
                 ("Finisher2and4Holes", "Finisher with 2/4-Hole Punch"), ("OffsetCatchTrayFinisher", "Offset Catch Tray")])
    installable(out, "QNFaxModule", "Fax Module", "False", [("False", "Not Installed"), ("True", "Installed")])
    installable(out, "QNColorModeSetting", "Color Mode Setting", "Color", [("Color", "Color"), ("Black", "Black Only")])
    installable(out, "QNSelectID", "Select ID", "UserID_AccountID",
                [("UserID_AccountID", "User ID and Account ID"), ("UserID", "User ID"),
                 ("AccountID", "Account ID"), ("None", "None")])
    installable(out, "QNMinDigitPasscode", "Minimum Passcode Digits", "4",
                [(str(n), "%d Digits" % n) for n in range(4, 9)])
    out += ['*CloseGroup: InstallableOptions', '']

    out += ['*OpenGroup: General/General', '']
    sizes = [(n, SIZE_TEXT.get(n, n), w, h) for n, w, h in SIZES]
    feature(out, "PageSize", "Page Size", "A4",
            [(n, t, pd("/PageSize [%d %d] /ImagingBBox null" % (w, h))) for n, t, w, h in sizes],
            order=("AnySetup", 10))
    out.append("*OpenUI *PageRegion/Page Region: PickOne")
    out.append("*OrderDependency: 10 AnySetup *PageRegion")
    out.append("*DefaultPageRegion: A4")
    for n, t, w, h in sizes:
        out.append('*PageRegion %s/%s: "%s"' % (n, t, pd("/PageSize [%d %d] /ImagingBBox null" % (w, h))))
    out.append("*CloseUI: *PageRegion")
    out.append("")
    out.append("*DefaultImageableArea: A4")
    for n, t, w, h in sizes:
        out.append('*ImageableArea %s/%s: "%d %d %d %d"' % (n, t, MARGIN, MARGIN, w - MARGIN, h - MARGIN))
    out.append("")
    out.append("*DefaultPaperDimension: A4")
    for n, t, w, h in sizes:
        out.append('*PaperDimension %s/%s: "%d %d"' % (n, t, w, h))
    out.append("")
    feature(out, "InputSlot", "Paper Source", "AutoSelect",
            [("AutoSelect", "Auto Select", pd("/ManualFeed false /MediaPosition null")),
             ("Tray1", "Bypass Tray", pd("/ManualFeed false /MediaPosition 0")),
             ("Tray2", "Tray 2", pd("/ManualFeed false /MediaPosition 1")),
             ("Tray3", "Tray 3", pd("/ManualFeed false /MediaPosition 2")),
             ("MediaTypeAPS", "Select by Paper Type", pd("/ManualFeed false /MediaPosition null /QNAPS true"))],
            order=("AnySetup", 20))
    feature(out, "MediaType", "Paper Type", "Plain",
            [("Plain", "Plain Paper", pd("/MediaType (Plain)")),
             ("Recycled", "Recycled Paper", pd("/MediaType (Recycled)")),
             ("ThickPaper", "Thick Paper", pd("/MediaType (ThickPaper)")),
             ("Transparency", "Transparency", pd("/MediaType (Transparency)")),
             ("Envelope", "Envelope", pd("/MediaType (Envelope)")),
             ("Labels", "Labels", pd("/MediaType (Labels)")),
             ("Letterhead", "Letterhead", pd("/MediaType (Letterhead)"))],
            order=("AnySetup", 25))
    feature(out, "Duplex", "2-Sided Printing", "None",
            [("None", "Off", pd("/Duplex false /Tumble false")),
             ("DuplexNoTumble", "Long Edge", pd("/Duplex true /Tumble false")),
             ("DuplexTumble", "Short Edge", pd("/Duplex true /Tumble true"))],
            order=("AnySetup", 40))
    feature(out, "OutputBin", "Output Tray", "Default",
            [("Default", "Printer Default", pd("/OutputType (Default)")),
             ("Tray1", "Output Tray 1", pd("/OutputType (Tray1)")),
             ("Tray2", "Output Tray 2", pd("/OutputType (Tray2)"))],
            order=("AnySetup", 45))
    feature(out, "QNColorMode", "Color Mode", "Color",
            [("Color", "Color", pd("/ProcessColorModel /DeviceCMYK")),
             ("Black", "Black", pd("/ProcessColorModel /DeviceGray"))],
            order=("AnySetup", 50))
    feature(out, "QNMediaColor", "Paper Color", "White",
            simple(["White", "Clear", "Yellow", "Blue", "Pink", "Green", "Other"], "QNMediaColor", number=False),
            order=("AnySetup", 26))
    feature(out, "QNMSILeadingEdge", "Bypass Tray Feed Edge", "Auto",
            simple(["Auto", "ShortEdge", "LongEdge"], "QNBypassEdge", number=False), order=("AnySetup", 27))
    out += ['*CloseGroup: General', '', '*OpenGroup: Finishing/Finishing', '']
    feature(out, "QNStaple", "Staple", "None", simple(STAPLES, "QNStaple"), order=("AnySetup", 60))
    feature(out, "QNPunch", "Hole Punch", "None", simple(PUNCHES, "QNPunch"), order=("AnySetup", 61))
    feature(out, "QNNumPunchHoles", "Number of Holes", "Auto",
            simple(["Auto", "2Holes", "3Holes", "4Holes"], "QNPunchHoles"), order=("AnySetup", 62))
    feature(out, "QNFold", "Fold", "None", simple(FOLDS, "QNFold"), order=("AnySetup", 63))
    feature(out, "QNSignature", "Booklet Signature", "None",
            simple(["None", "LeftBinding", "RightBinding"], "QNSignature"), order=("AnySetup", 64))
    feature(out, "QNSigSize", "Signature Paper Size", "None",
            simple(["None", "A3", "A4", "B4", "LT", "DL", "Tray1", "Tray2"], "QNSigSize", number=False),
            order=("AnySetup", 65))
    feature(out, "QNSigFuncChange", "Signature Fit Function", "False", boolean("QNSigFuncChange"),
            ui="Boolean", order=("AnySetup", 66))
    feature(out, "QNTabMarginShift", "Tab Margin Shift", "False", boolean("QNTabMarginShift"), ui="Boolean",
            order=("AnySetup", 67))
    feature(out, "QNTabMarginShiftEx", "Tab Margin Shift (Extended)", "False", boolean("QNTabMarginShiftEx"),
            ui="Boolean", order=("AnySetup", 68))
    feature(out, "QNSigVol", "Sheets per Signature", "Auto",
            simple(["Auto", "5", "10", "15", "20"], "QNSigVol"), order=("AnySetup", 66))
    feature(out, "QNSigDrawOutline", "Signature Outlines", "False", boolean("QNSigOutline"), ui="Boolean",
            order=("AnySetup", 66))
    feature(out, "QNIntSheet", "Insert Sheets", "None", simple(SHEET_SOURCES, "QNInsertSheet", number=False),
            order=("AnySetup", 69))
    feature(out, "QNIntSheetMediaType", "Insert Sheet Paper Type", "Plain",
            simple(["Plain", "ThickPaper", "Colored"], "QNInsertSheetMedia", number=False), order=("AnySetup", 70))
    feature(out, "QNIntCoverSheet", "Front Cover", "None", simple(SHEET_SOURCES, "QNFrontCover", number=False),
            order=("AnySetup", 69))
    feature(out, "QNIntBackCoverSheet", "Back Cover", "None", simple(SHEET_SOURCES, "QNBackCover", number=False),
            order=("AnySetup", 69))
    feature(out, "QNIntCoverSheetPrint", "Print on Covers", "Blank",
            simple(["Blank", "PrintFront", "PrintBoth"], "QNCoverPrint", number=False), order=("AnySetup", 69))
    feature(out, "QNIntTabbedPaper", "Tab Paper", "None", simple(SHEET_SOURCES, "QNTabPaper", number=False),
            order=("AnySetup", 69))
    feature(out, "QNSlipSheet", "Transparency Separators", "None",
            simple(SHEET_SOURCES, "QNSlipSheet", number=False), order=("AnySetup", 73))
    feature(out, "QNSlipSheetPrint", "Print on Separators", "False", boolean("QNSlipSheetPrint"), ui="Boolean",
            order=("AnySetup", 73))
    feature(out, "QNSlipSheetMediaType", "Separator Paper Type", "Plain",
            simple(["Plain", "ThickPaper", "Colored"], "QNSlipSheetMedia", number=False), order=("AnySetup", 73))
    feature(out, "QNUncollateSeparator", "Separate Uncollated Sets", "False", boolean("QNUncollateSeparator"),
            ui="Boolean", order=("AnySetup", 74))
    feature(out, "QNSubPaperSelection", "Substitute Paper", "Off",
            simple(["Off", "NearestSize", "LargerSize"], "QNSubPaper", number=False), order=("AnySetup", 74))
    feature(out, "Jog", "Offset Stacking", "None",
            [("None", "Off", pd("/Jog 0")), ("EndOfJob", "Between Jobs", pd("/Jog 2")),
             ("EndOfSet", "Between Sets", pd("/Jog 3"))], order=("AnySetup", 75))
    feature(out, "Collate", "Collate in the Printer", "False",
            [("False", "Off", pd("/Collate false")), ("True", "On", pd("/Collate true"))], ui="Boolean",
            order=("AnySetup", 76))
    feature(out, "QNMixSizePrint", "Mixed Size Print", "False", boolean("QNMixSize"), ui="Boolean",
            order=("AnySetup", 71))
    feature(out, "QNTwoRepeatPrint", "2 Repeat Print", "False", boolean("QNTwoRepeat"), ui="Boolean",
            order=("AnySetup", 72))
    out += ['*CloseGroup: Finishing', '', '*OpenGroup: Quality/Image Quality', '']
    feature(out, "QNOutputMode", "Output Mode", "Normal",
            simple(["Normal", "HighQuality", "Speed", "BoxStore", "BoxStoreMixSize"], "QNOutputMode"),
            order=("AnySetup", 80))
    feature(out, "QNBrightness", "Brightness", "0",
            [(v, v, pd("/QNBrightness %s" % v)) for v in ["-3", "-2", "-1", "0", "1", "2", "3"]],
            order=("AnySetup", 81))
    feature(out, "QNRGBImageType", "Image Type", "Mixed",
            simple(["Mixed", "Photo", "Graphics", "Text"], "QNImageType"), order=("AnySetup", 82))
    feature(out, "QNRGBCorrection", "RGB Color Correction", "Vivid",
            simple(["None", "Vivid", "Photographic", "Presentation"], "QNRGBCorrection"), order=("AnySetup", 83))
    feature(out, "QNRGBInputProfile", "RGB Input Profile", "sRGB",
            simple(["sRGB", "AdobeRGB"], "QNRGBProfile", number=False), order=("AnySetup", 84))
    feature(out, "QNCMYKCorrectionSTD", "CMYK Simulation", "None",
            simple(["None", "SWOP", "Euroscale", "JapanColor"], "QNCMYKSimulation", number=False),
            order=("AnySetup", 85))
    feature(out, "QNColorTemperature", "Color Temperature", "D50",
            simple(["D50", "D65", "D93"], "QNColorTemperature", number=False), order=("AnySetup", 86))
    feature(out, "QNEngineScreen", "Screening", "Auto",
            simple(["Auto", "Fine", "Smooth"], "QNScreen"), order=("AnySetup", 87))
    feature(out, "QNCMYKCorrectionTarget", "CMYK Simulation Paper", "Coated",
            simple(["Coated", "Uncoated"], "QNCMYKPaper", number=False), order=("AnySetup", 85))
    feature(out, "QNRGBBCorrection", "Black Reproduction", "Standard",
            simple(["Standard", "PureBlack", "RichBlack"], "QNBlackRepro", number=False), order=("AnySetup", 84))
    feature(out, "QNGrayBalance", "Gray Balance", "False", boolean("QNGrayBalance"), ui="Boolean",
            order=("AnySetup", 88))
    feature(out, "QNInvalidateColorProfile", "Ignore Embedded Profiles", "False", boolean("QNNoEmbeddedProfile"),
            ui="Boolean", order=("AnySetup", 88))
    feature(out, "QNHalftone", "Halftone", "Auto", simple(["Auto", "Detail", "Gradation"], "QNHalftone"),
            order=("AnySetup", 88))
    feature(out, "QNTonerSaver", "Toner Saving", "False", boolean("QNTonerSaver"), ui="Boolean",
            order=("AnySetup", 89))
    feature(out, "QNMTF", "Edge Sharpness", "Standard", simple(["Standard", "Soft", "Sharp"], "QNMTF"),
            order=("AnySetup", 89))
    feature(out, "QNBlackOverprint", "Black Overprint", "False", boolean("QNBlackOverprint"), ui="Boolean",
            order=("AnySetup", 89))
    feature(out, "Smoothing", "Smoothing", "True",
            [("False", "Off", pd("/QNSmoothing false")), ("True", "On", pd("/QNSmoothing true"))], ui="Boolean",
            order=("AnySetup", 89))
    out += ['*CloseGroup: Quality', '']

    constraints = []

    def both(a, b):
        constraints.append("*UIConstraints: %s %s" % (a, b))
        constraints.append("*UIConstraints: %s %s" % (b, a))

    both("*QNDuplexOption False", "*Duplex DuplexNoTumble")
    both("*QNDuplexOption False", "*Duplex DuplexTumble")
    both("*QNPaperTrayConfiguration None", "*InputSlot Tray3")
    both("*QNColorModeSetting Black", "*QNColorMode Color")
    for opt in STAPLES[1:]:
        both("*QNOutputOptions None", "*QNStaple %s" % opt)
    for opt in PUNCHES[1:]:
        both("*QNOutputOptions None", "*QNPunch %s" % opt)
        both("*QNOutputOptions FinisherTypeA", "*QNPunch %s" % opt)
        both("*QNOutputOptions FinisherTypeB", "*QNPunch %s" % opt)
        both("*QNOutputOptions OffsetCatchTrayFinisher", "*QNPunch %s" % opt)
    for opt in FOLDS[1:]:
        both("*QNOutputOptions None", "*QNFold %s" % opt)
    for opt in ["LeftBinding", "RightBinding"]:
        both("*QNOutputOptions None", "*QNSignature %s" % opt)
        both("*QNSignature %s" % opt, "*QNStaple MixStapleSingle")
        both("*QNSignature %s" % opt, "*QNStaple MixStapleDouble")
        both("*QNSignature %s" % opt, "*QNTabMarginShift True")
        both("*QNSignature %s" % opt, "*QNTabMarginShiftEx True")
    for media in ["Transparency", "Envelope", "Labels"]:
        both("*MediaType %s" % media, "*Duplex DuplexNoTumble")
        both("*MediaType %s" % media, "*Duplex DuplexTumble")
    for source in SHEET_SOURCES[1:]:
        both("*QNIntTabbedPaper %s" % source, "*Duplex DuplexNoTumble")
        both("*QNIntTabbedPaper %s" % source, "*Duplex DuplexTumble")
        both("*QNIntCoverSheet %s" % source, "*MediaType Transparency")
        both("*QNIntBackCoverSheet %s" % source, "*MediaType Transparency")
        both("*QNSlipSheet %s" % source, "*Duplex DuplexNoTumble")
        both("*QNSlipSheet %s" % source, "*Duplex DuplexTumble")
    both("*QNSlipSheet None", "*QNSlipSheetPrint True")
    for jog in ["EndOfJob", "EndOfSet"]:
        both("*QNOutputOptions None", "*Jog %s" % jog)
    both("*QNTonerSaver True", "*QNOutputMode HighQuality")
    both("*QNColorMode Black", "*QNBlackOverprint True")
    both("*QNHardDisk False", "*Collate True")
    for mode in ["BoxStore", "BoxStoreMixSize"]:
        both("*QNHardDisk False", "*QNOutputMode %s" % mode)
    for size in ["EnvDL", "EnvC5", "Env10"]:
        both("*PageSize %s" % size, "*Duplex DuplexNoTumble")
        both("*PageSize %s" % size, "*Duplex DuplexTumble")
    out += constraints
    out.append("")
    out += [
        '*OpenUI *Resolution/Resolution: PickOne',
        '*OrderDependency: 90 AnySetup *Resolution',
        '*DefaultResolution: 600dpi',
        '*Resolution 600dpi/600 dpi: "<</HWResolution [600 600]>> setpagedevice"',
        '*Resolution 1200dpi/1200 dpi: "<</HWResolution [1200 1200]>> setpagedevice"',
        '*CloseUI: *Resolution',
        '',
        '*DefaultFont: Courier',
    ]
    for font in ["Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
                 "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman", "Times-Bold",
                 "Times-Italic", "Times-BoldItalic", "Symbol"]:
        enc = "Special" if font == "Symbol" else "Standard"
        out.append('*Font %s: %s "(002.000)" %s ROM' % (font, enc, enc))
    out.append("*% End of " + pcname)
    return pcname, "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for model, fitted in (("Lumeno 4100DN", True), ("Lumeno 4100N", False)):
        name, text = ppd(model, fitted)
        with open(os.path.join(here, name), "w", encoding="latin-1", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
