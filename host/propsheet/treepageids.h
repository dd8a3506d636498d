// Control ids of the host's tree page (the Advanced tab and the Device Settings tab).
#pragma once

#define IDD_TREEVIEW_PAGE 30000
#define IDC_TREE_ITEMS 30001
#define IDC_TREE_ITEM_NAME 30002
#define IDC_TREE_CHOICE 30003
#define IDC_TREE_NUMBER 30004
#define IDC_TREE_SPIN 30005
#define IDC_TREE_TEXT 30006
#define IDC_TREE_BUTTON 30007
#define IDC_TREE_CHECK 30008
#define IDM_TREE_WHATS_THIS 30010
#define IDM_TREE_ABOUT 30011
#define IDS_TREE_WHATS_THIS 30012
#define IDS_TREE_ABOUT 30013
