// The bits of the model's capability word (the first word of OEMSupportCapability): the
// plug-ins, the host and its tools test them by these names only.
#pragma once

#include "platform/types.h"

constexpr DWORD PDCAP_DOCUMENT_MONITOR = 0x00000002;
constexpr DWORD PDCAP_ACCOUNT_MODE_B = 0x00000004;
constexpr DWORD PDCAP_ROTATE_SECOND = 0x00000008;      // second page rotated by the page-setup fragment
constexpr DWORD PDCAP_STORED_JOBS = 0x00000020;
constexpr DWORD PDCAP_STORED_JOBS_MORE = 0x00000040;
constexpr DWORD PDCAP_DELAYED_START = 0x00000080;
constexpr DWORD PDCAP_OWNER_PASSWORD = 0x00000200;     // owner password sent in owner-source mode 2
constexpr DWORD PDCAP_PROTOCOL_CHECK = 0x00001000;     // the port protocol is kept up to date
constexpr DWORD PDCAP_WEB_PAGE = 0x00002000;
constexpr DWORD PDCAP_MAIL_NOTIFY = 0x00004000;
constexpr DWORD PDCAP_BANNER_SHEET = 0x00008000;
constexpr DWORD PDCAP_ENCODED_SECRETS = 0x00010000;
constexpr DWORD PDCAP_ACCOUNT_MODE_A = 0x00020000;
constexpr DWORD PDCAP_DOCNAME_COMMENT = 0x00080000;    // document name as a comment, no charge account
constexpr DWORD PDCAP_OWNER_TOOL = 0x00100000;         // the job-owner and account tool
constexpr DWORD PDCAP_NEWER_PAGE = 0x00200000;         // custom page size and the newer finishing pages
constexpr DWORD PDCAP_TWO_HOLES = 0x00400000;
constexpr DWORD PDCAP_INCH_MARGINS = 0x00800000;
constexpr DWORD PDCAP_BIDI = 0x01000000;
constexpr DWORD PDCAP_NO_ACCOUNT_ID = 0x02000000;
constexpr DWORD PDCAP_FAX = 0x04000000;
constexpr DWORD PDCAP_SAVED_SETTINGS = 0x08000000;     // favorites
constexpr DWORD PDCAP_BOX_JOB = 0x10000000;
constexpr DWORD PDCAP_HIGH_SECURITY_JOBS = 0x80000000; // high-security and mailbox job types
