// String ids of the host's Device Settings tab (the common UI's own texts of that tab).
#pragma once

#define IDS_DEVICE_SETTINGS_TAB 30100
#define IDS_DEVICE_SETTINGS_TREE 30101
#define IDS_INSTALLABLE_OPTIONS 30102
#define IDS_PRINTER_FEATURES 64798
