// lumeno reg: the registry as reg.exe shows it, for the values an administrator sets by hand
// (DebugLevel and MaxHeapSize under the driver key, among others).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "commandline.h"
#include "errortext.h"
#include "regvalue.h"
#include "platform/win32.h"

namespace lumeno {

namespace {

struct KeyPath {
    HKEY hive;
    std::string hiveName;
    std::string subKey;
};

// A key as typed (HKLM\Software\... or the long hive names); throws UsageError for another hive.
KeyPath ParseKey(const std::string& text)
{
    const size_t slash = text.find('\\');
    const std::string root = text.substr(0, slash);
    const std::string sub = slash == std::string::npos ? "" : text.substr(slash + 1);
    if (!strcasecmp(root.c_str(), "HKLM") || !strcasecmp(root.c_str(), "HKEY_LOCAL_MACHINE"))
        return {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", sub};
    if (!strcasecmp(root.c_str(), "HKCU") || !strcasecmp(root.c_str(), "HKEY_CURRENT_USER"))
        return {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", sub};
    throw UsageError("a key begins with HKLM or HKCU: \"" + text + "\"");
}

// The key's name as reg query prints it.
std::string FullName(const KeyPath& key) { return key.subKey.empty() ? key.hiveName : key.hiveName + "\\" + key.subKey; }

// A registry status in words for an error message.
std::string StatusText(LSTATUS status)
{
    switch (status) {
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_CANTOPEN: return "the store cannot be opened";
    case ERROR_CANTWRITE: return "the store cannot be written";
    default: return SystemErrorText(status);
    }
}

// An open key that closes itself.
class Key {
public:
    Key(const KeyPath& path, bool create)
    {
        const std::u16string sub = platform::Widen(path.subKey);
        const LSTATUS status = create ? RegCreateKeyExW(path.hive, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                        nullptr, &key_, nullptr)
                                      : RegOpenKeyExW(path.hive, sub.c_str(), 0, KEY_ALL_ACCESS, &key_);
        if (status != ERROR_SUCCESS) throw Failure(FullName(path) + ": " + StatusText(status));
    }
    ~Key() { RegCloseKey(key_); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// One value line of a listing: name, type and data.
void PrintValue(const std::u16string& name, DWORD type, const std::vector<BYTE>& data)
{
    std::printf("    %s    %s    %s\n", name.empty() ? "(Default)" : platform::Narrow(name).c_str(), RegTypeName(type),
                RegDataText(type, data).c_str());
}

// A value's data and type; throws Failure when it cannot be read.
std::vector<BYTE> QueryValue(HKEY key, const std::u16string& name, DWORD* type)
{
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, type, nullptr, &size);
    std::vector<BYTE> data(size);
    if (status == ERROR_SUCCESS) status = RegQueryValueExW(key, name.c_str(), nullptr, type, data.data(), &size);
    if (status != ERROR_SUCCESS) throw Failure("value \"" + platform::Narrow(name) + "\": " + StatusText(status));
    data.resize(size);
    return data;
}

// Prints the key's values and then the names of its sub-keys.
void ListKey(const KeyPath& path, HKEY key)
{
    std::printf("%s\n", FullName(path).c_str());
    for (DWORD i = 0;; ++i) {
        WCHAR name[16384];
        DWORD nameSize = 16384, type = 0, size = 0;
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        PrintValue(name, type, QueryValue(key, name, &type));
    }
    std::vector<std::string> subKeys;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD nameSize = 256;
        if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.push_back(platform::Narrow(name));
    }
    if (!subKeys.empty()) std::printf("\n");
    for (const std::string& sub : subKeys) std::printf("%s\\%s\n", FullName(path).c_str(), sub.c_str());
}

// What reg query, set and delete are given: a key, a value's name, its type and its data.
struct RegRequest {
    std::string key, value, type, data;
};

// A key with its values and sub-keys, or one value of it.
void Query(const RegRequest& r)
{
    const KeyPath path = ParseKey(r.key);
    Key key(path, false);
    if (r.value.empty()) {
        ListKey(path, key.get());
        return;
    }
    DWORD type = 0;
    const std::u16string name = platform::Widen(r.value);
    const std::vector<BYTE> data = QueryValue(key.get(), name, &type);
    std::printf("%s\n", FullName(path).c_str());
    PrintValue(name, type, data);
}

// The value's bytes as typed; text its type cannot hold is a usage error here.
std::vector<BYTE> TypedData(const std::string& type, const std::string& text, DWORD* regType)
{
    try {
        return EncodeRegData(type, text, regType);
    } catch (const BadValue& e) {
        throw UsageError(e.what());
    }
}

// Sets a value, creating its key when missing.
void Set(const RegRequest& r)
{
    const KeyPath path = ParseKey(r.key);
    DWORD type = REG_NONE;
    const std::vector<BYTE> data = TypedData(r.type, r.data, &type);
    Key key(path, true);
    const LSTATUS status = RegSetValueExW(key.get(), platform::Widen(r.value).c_str(), 0, type, data.data(),
                                          static_cast<DWORD>(data.size()));
    if (status != ERROR_SUCCESS) throw Failure("value \"" + r.value + "\": " + StatusText(status));
}

// Deletes a value, or without one the key with everything below it.
void Delete(const RegRequest& r)
{
    const KeyPath path = ParseKey(r.key);
    if (!r.value.empty()) {
        Key key(path, false);
        const LSTATUS status = RegDeleteValueW(key.get(), platform::Widen(r.value).c_str());
        if (status != ERROR_SUCCESS) throw Failure("value \"" + r.value + "\": " + StatusText(status));
        return;
    }
    if (path.subKey.empty()) throw UsageError("a hive itself cannot be deleted");
    const LSTATUS status = RegDeleteTreeW(path.hive, platform::Widen(path.subKey).c_str());
    if (status != ERROR_SUCCESS) throw Failure(FullName(path) + ": " + StatusText(status));
}

// The KEY argument every reg command takes.
void AddKey(CLI::App* command, RegRequest& r)
{
    command->add_option("KEY", r.key, "HKLM\\... or HKCU\\... (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER)")->required();
}

}  // namespace

void AddRegCommands(CLI::App& root)
{
    CLI::App* reg = AddFamily(root, "reg", "The registry, for the values an administrator sets by hand");
    auto r = std::make_shared<RegRequest>();
    const std::string driverKey = "\"HKLM\\Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver\"";
    CLI::App* query = AddCommand(*reg, "query", "Show a key's values and sub-keys, or one value",
                                 "lumeno reg query " + driverKey + " DebugLevel");
    AddKey(query, *r);
    query->add_option("VALUE", r->value, "the value's name; without it, the whole key");
    query->callback([r] { Query(*r); });
    CLI::App* set = AddCommand(*reg, "set", "Set a value, creating its key when missing",
                               "lumeno reg set " + driverKey + " DebugLevel dword 4");
    AddKey(set, *r);
    set->add_option("VALUE", r->value, "the value's name")->required();
    set->add_option("TYPE", r->type, "sz, dword, binary (hexadecimal bytes) or multi_sz (strings separated by \\0)")
        ->required();
    set->add_option("DATA", r->data, "the data, written as TYPE says")->required();
    set->callback([r] { Set(*r); });
    CLI::App* del = AddCommand(*reg, "delete", "Delete a value, or a key with everything below it",
                               "lumeno reg delete " + driverKey + " DebugLevel");
    AddKey(del, *r);
    del->add_option("VALUE", r->value, "the value's name; without it, the key itself");
    del->callback([r] { Delete(*r); });
}

}  // namespace lumeno
