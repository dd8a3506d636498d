#include "storedsecret.h"

#include <strings.h>

#include <vector>

#include "cli.h"
#include "common/printerdata.h"
#include "common/secret.h"

namespace lumeno {

namespace {

// The characters of the buffer the plug-ins read a stored secret into.
constexpr size_t kStoredChars = 64;

// The printer data values the plug-ins read through the secret decoder.
const char* const kDecodedValues[] = {"OEMSecurePrintPIN"};

// Whether the plug-ins read this value through the decoder.
bool ReadDecoded(const std::string& value)
{
    for (const char* name : kDecodedValues)
        if (strcasecmp(name, value.c_str()) == 0) return true;
    return false;
}

// The secret encoded; checked by decoding it again as the plug-ins will.
std::string Encoded(const std::string& secret)
{
    std::vector<char> out(4 * ((secret.size() + 2) / 3) + 1);
    if (!EncodeSecret(secret.c_str(), out.data(), static_cast<DWORD>(out.size())))
        throw Failure("the secret cannot be encoded");
    char back[SECRET_DECODED_BUFFER] = {};
    if (!DecodeSecret(out.data(), back, sizeof back) || secret != back)
        throw Failure("the secret does not survive its encoding");
    return out.data();
}

// Refuses a secret the plug-ins' fields would not take: empty, or other than printable ASCII.
void CheckCharacters(const std::string& secret)
{
    if (secret.empty()) throw Failure("an empty secret (lumeno printer data delete removes one)");
    for (const char c : secret)
        if (c < 0x20 || c > 0x7E) throw Failure("a secret is printable ASCII characters only");
}

}  // namespace

std::string StoredSecretText(HANDLE printer, const std::string& value, const std::string& secret)
{
    CheckCharacters(secret);
    PrinterDataReader data(printer);
    const bool encode = ReadDecoded(value) && data.TestCapability(PDCAP_ENCODED_SECRETS);
    const std::string stored = encode ? Encoded(secret) : secret;
    // The plug-ins read the stored text into a buffer of this many characters, terminator included.
    if (stored.size() >= kStoredChars)
        throw Failure("the secret is too long: " + std::to_string(stored.size()) + " characters stored" +
                      (encode ? " once encoded" : "") + ", at most " + std::to_string(kStoredChars - 1));
    return stored;
}

}  // namespace lumeno
