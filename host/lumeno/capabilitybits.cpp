/*
 * Pairs the capability bits the model library can report with their meanings in words. A lookup
 * compares the whole value of an entry against one bit, so each entry should hold a single bit.
 */
#include "capabilitybits.h"

#include "common/capability.h"

namespace lumeno {

// Rows need no bit order, since lookups scan the whole table. Two stored-job bits share one text.
const CapabilityBit kCapabilityBits[] = {
    {PDCAP_DOCUMENT_MONITOR, "document monitor may be used"},
    {PDCAP_ACCOUNT_MODE_B, "account mode B"},
    {PDCAP_ROTATE_SECOND, "second page rotated by the page-setup fragment"},
    {PDCAP_STORED_JOBS, "stored job types"},
    {PDCAP_STORED_JOBS_MORE, "stored job types"},
    {PDCAP_DELAYED_START, "delayed printing with a start time"},
    {PDCAP_OWNER_PASSWORD, "owner password sent in owner-source mode 2"},
    {PDCAP_PROTOCOL_CHECK, "port protocol kept up to date"},
    {PDCAP_WEB_PAGE, "web page button"},
    {PDCAP_MAIL_NOTIFY, "mail notification"},
    {PDCAP_BANNER_SHEET, "banner sheet"},
    {PDCAP_ENCODED_SECRETS, "PINs, keys and passwords encoded"},
    {PDCAP_ACCOUNT_MODE_A, "account mode A"},
    {PDCAP_DOCNAME_COMMENT, "document name as a comment, no charge account"},
    {PDCAP_OWNER_TOOL, "job-owner tool"},
    {PDCAP_NEWER_PAGE, "custom page size and finishing pages"},
    {PDCAP_INCH_MARGINS, "margins default to inches"},
    {PDCAP_BIDI, "bidirectional communication"},
    {PDCAP_NO_ACCOUNT_ID, "no account-id attribute"},
    {PDCAP_FAX, "fax"},
    {PDCAP_SAVED_SETTINGS, "favorites"},
    {PDCAP_BOX_JOB, "box job type"},
    {PDCAP_HIGH_SECURITY_JOBS, "high-security and mailbox job types"},
};

// The count is derived from the array, so adding a row needs no other change.
const int kCapabilityBitCount = sizeof kCapabilityBits / sizeof kCapabilityBits[0];

}  // namespace lumeno
