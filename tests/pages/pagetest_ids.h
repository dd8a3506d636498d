// Controls of the binding tests' dialog.
#pragma once

// IDD_FIELDS is the template FieldsPage opens from; the others are its controls, each with its own
// id.
#define IDD_FIELDS 100
#define IDC_SMALL_LABEL 101
#define IDC_SMALL 102
#define IDC_SMALL_SPIN 103
#define IDC_LARGE_LABEL 104
#define IDC_LARGE 105
#define IDC_LARGE_SPIN 106
#define IDC_COLLATE 107
#define IDC_BINS 108
#define IDC_DENSITY 109
#define IDC_DENSITY_LOW 110
#define IDC_DENSITY_HIGH 111
