/*
 * Holds the registry as a tree of nodes in memory and mirrors it to a text file of "key" and
 * "value" lines. The constructor loads the tree; a method that changes keys or values finds its
 * node, checks the right to write, alters the tree and ends in commit, which writes the complete
 * tree again. When saving or an outermost transaction fails, load rebuilds the tree from the file.
 * That rebuild frees the old nodes, so a Node pointer must not be used after commit or load.
 */
#include "platform/machine/registry.h"

#include "platform/host/files.h"
#include "platform/machine/dospath.h"
#include "platform/machine/inifile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace win::machine {

namespace {

constexpr std::string_view kRoots[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
const KeyPath kClassesBranch{"HKEY_LOCAL_MACHINE", "SOFTWARE", "Classes"};

// Names in the file: every byte that could split a line or a field is written as %XX.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const unsigned char c : text) {
        // A space or line break would end a field or line when load reads it back, and a bare %
        // would look like a code: "My Key" becomes My%20Key. A backslash is left alone, since load
        // splits key paths at it before decoding the names.
        if (c <= 0x20 || c == '%' || c >= 0x7F) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        } else {
            out += char(c);
        }
    }
    return out;
}

// A damaged file must not stop the PC: a pair that is not hexadecimal reads as 0.
BYTE hexByte(std::string_view pair)
{
    unsigned value = 0;
    std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
    return BYTE(value);
}

// Reverses escaped: "%2D" gives "-". A % with fewer than two characters after it is kept as it
// stands.
std::string unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(hexByte(text.substr(i + 1, 2)));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string hexOf(const std::vector<BYTE>& bytes)
{
    std::string out;
    for (const BYTE b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        out += pair;
    }
    // An empty value still needs a field on its line, so it is written as "-", which bytesOf turns
    // back into no bytes.
    return out.empty() ? "-" : out;
}

std::vector<BYTE> bytesOf(std::string_view hex)
{
    std::vector<BYTE> bytes;
    if (hex == "-")
        return bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(hexByte(hex.substr(i, 2)));
    return bytes;
}

// True also when both paths are equal, so a denial covers the key itself as well as what lies
// below it.
bool startsWith(const KeyPath& path, const KeyPath& prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!equalsIgnoringCase(path[i], prefix[i]))
            return false;
    return true;
}

// Sorting by upper case makes the order independent of spelling: "alpha" comes before "Beta",
// though its first byte is greater.
bool nameBefore(const std::string& a, const std::string& b)
{
    return upperCase(a) < upperCase(b);
}

} // namespace

// One key, owned by its parent's list. The nameless top node holds the roots and is itself no key.
struct Registry::Node {
    std::string name;
    std::vector<std::unique_ptr<Node>> subkeys;                // in name order
    std::vector<std::pair<std::string, RegistryValue>> values; // in the order they were made

    Node* child(std::string_view childName) const
    {
        for (const auto& subkey : subkeys)
            if (equalsIgnoringCase(subkey->name, childName))
                return subkey.get();
        return nullptr;
    }

    // Inserts without looking for an existing name, so callers ask child first or start from a
    // fresh tree.
    Node* addChild(std::string childName)
    {
        auto node = std::make_unique<Node>();
        node->name = std::move(childName);
        const auto at =
            std::lower_bound(subkeys.begin(), subkeys.end(), node->name,
                             [](const auto& subkey, const std::string& n) { return nameBefore(subkey->name, n); });
        return subkeys.insert(at, std::move(node))->get();
    }

    auto findValue(std::string_view valueName)
    {
        return std::find_if(values.begin(), values.end(),
                            [&](const auto& entry) { return equalsIgnoringCase(entry.first, valueName); });
    }

    // Writes a key before its subkeys and its values right after its own line, because load
    // attaches a value to the key line last read. A DWORD 1 named Run becomes "value Run 4
    // 01000000".
    void write(std::ostringstream& out, const std::string& path) const
    {
        out << "key " << path << '\n';
        for (const auto& [valueName, value] : values)
            // "-" stands for the default value, so a value of that name is written escaped.
            out << "value "
                << (valueName.empty()  ? "-"
                    : valueName == "-" ? "%2D"
                                       : escaped(valueName))
                << ' ' << value.type << ' ' << hexOf(value.data) << '\n';
        for (const auto& subkey : subkeys)
            subkey->write(out, path + "\\" + escaped(subkey->name));
    }
};

RegistryValue stringValue(std::string_view text)
{
    RegistryValue value{REG_SZ, std::vector<BYTE>(text.begin(), text.end())};
    value.data.push_back(0);
    return value;
}

// Low byte first: 0x12345678 is stored as 78 56 34 12.
RegistryValue dwordValue(DWORD number)
{
    return {REG_DWORD, {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)}};
}

KeyPath keyPath(std::string_view text)
{
    KeyPath path;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\\') {
            if (i > start)
                path.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return path;
}

std::string keyPathText(const KeyPath& path)
{
    std::string text;
    for (const auto& name : path)
        text += (text.empty() ? "" : "\\") + name;
    return text;
}

Registry::Registry(std::filesystem::path file, bool writesBelowLocalMachine, Faults& faults)
    : file_(std::move(file)), writesBelowLocalMachine_(writesBelowLocalMachine), faults_(faults)
{
    load();
}

// Starts from a fresh tree, so no unsaved change survives. Without a readable file just the roots
// and the classes branch remain.
void Registry::load()
{
    roots_ = std::make_unique<Node>();
    for (const auto root : kRoots)
        roots_->addChild(std::string(root));
    // The classes branch always exists: HKEY_CLASSES_ROOT stands for it.
    roots_->child(kClassesBranch[0])->addChild(kClassesBranch[1])->addChild(kClassesBranch[2]);
    const auto bytes = host::readWholeFile(file_);
    if (!bytes)
        return;
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    Node* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "key") {
            std::string pathText;
            fields >> pathText;
            // Finds or makes each step of the path, so the roots made above are reused and a key
            // whose parent has no line of its own still gets one.
            current = roots_.get();
            for (const auto& name : keyPath(pathText)) {
                const auto plain = unescaped(name);
                Node* next = current->child(plain);
                current = next ? next : current->addChild(plain);
            }
        } else if (kind == "value" && current) {
            std::string name, hex;
            DWORD type = 0;
            fields >> name >> type >> hex;
            current->values.emplace_back(name == "-" ? std::string{} : unescaped(name),
                                         RegistryValue{type, bytesOf(hex)});
        }
    }
}

Registry::~Registry() = default;

Registry::Node* Registry::find(const KeyPath& key) const
{
    Node* node = roots_.get();
    for (const auto& name : key) {
        node = node->child(name);
        if (!node)
            return nullptr;
    }
    // The empty path leads to the top node, which is not a key, so it counts as not found.
    return key.empty() ? nullptr : node;
}

// The changes act on the live tree, so later steps see earlier ones, while commit inside them
// merely reports success. The outermost call saves or, on a failure, reloads. A caller that nests
// must pass an inner failure on, for the outer status alone decides.
LONG Registry::transaction(const std::function<LONG()>& changes)
{
    ++openTransactions_;
    const LONG status = changes();
    --openTransactions_;
    if (status != ERROR_SUCCESS) {
        if (openTransactions_ == 0)
            load();
        return status;
    }
    return commit();
}

LONG Registry::commit()
{
    if (openTransactions_ > 0)
        return ERROR_SUCCESS; // the transaction saves once, at its end
    std::ostringstream out;
    for (const auto& root : roots_->subkeys)
        root->write(out, escaped(root->name));
    // The faults are asked before the file is touched, so an injected failure leaves the old file
    // for load to read.
    const bool faulted = faults_.nextWriteFails() || faults_.diskFull();
    if (faulted || !host::replaceFileAtomically(file_, out.str())) {
        // What is not on the disk did not happen: the tree goes back to the file.
        load();
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

bool Registry::mayRead(const KeyPath& key) const
{
    return std::none_of(denials_.begin(), denials_.end(), [&](const auto& denial) {
        return denial.second == Denial::Everything && startsWith(key, denial.first);
    });
}

bool Registry::mayWrite(const KeyPath& key) const
{
    if (!writesBelowLocalMachine_ && !key.empty() && equalsIgnoringCase(key.front(), "HKEY_LOCAL_MACHINE"))
        return false;
    // Both kinds of denial forbid writing. A denial counts at and below its key, not above:
    // denying A\B still lets values be set in A.
    return std::none_of(denials_.begin(), denials_.end(),
                        [&](const auto& denial) { return startsWith(key, denial.first); });
}

void Registry::deny(const KeyPath& key, Denial denial)
{
    denials_.emplace_back(key, denial);
}

void Registry::allowAll()
{
    denials_.clear();
}

bool Registry::exists(const KeyPath& key) const
{
    return find(key) != nullptr;
}

LONG Registry::createKey(const KeyPath& key, bool* created)
{
    if (created)
        *created = false;
    if (key.empty() || !roots_->child(key.front()))
        return ERROR_BADKEY;
    // Opening an existing key needs the right to read alone; success with created still false
    // tells it from a new one.
    if (find(key))
        return mayRead(key) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    if (!mayWrite(key))
        return ERROR_ACCESS_DENIED;
    Node* node = roots_.get();
    for (const auto& name : key) {
        Node* next = node->child(name);
        node = next ? next : node->addChild(name);
    }
    if (created)
        *created = true;
    return commit();
}

LONG Registry::deleteKey(const KeyPath& key)
{
    // With three names on both sides startsWith means equality without case. SOFTWARE needs no
    // test here: it holds Classes and so meets the subkey check below.
    if (key.size() < 2 || (key.size() == 3 && startsWith(kClassesBranch, key)))
        return ERROR_ACCESS_DENIED; // the roots stay, the classes root among them
    Node* node = find(key);
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    if (!mayWrite(key))
        return ERROR_ACCESS_DENIED;
    // Deleting a key never takes its subkeys along; a caller must delete them first.
    if (!node->subkeys.empty())
        return ERROR_ACCESS_DENIED;
    Node* parent = find(KeyPath(key.begin(), key.end() - 1));
    std::erase_if(parent->subkeys, [node](const auto& subkey) { return subkey.get() == node; });
    return commit();
}

std::optional<std::vector<std::string>> Registry::subkeys(const KeyPath& key) const
{
    const Node* node = find(key);
    // A missing key and a denied one give the same nullopt; a key without subkeys gives an empty
    // list.
    if (!node || !mayRead(key))
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& subkey : node->subkeys)
        names.push_back(subkey->name);
    return names;
}

std::optional<std::vector<std::pair<std::string, RegistryValue>>> Registry::values(const KeyPath& key) const
{
    const Node* node = find(key);
    if (!node || !mayRead(key))
        return std::nullopt;
    return node->values;
}

std::optional<RegistryValue> Registry::value(const KeyPath& key, std::string_view name) const
{
    Node* node = find(key);
    if (!node || !mayRead(key))
        return std::nullopt;
    const auto found = node->findValue(name);
    if (found == node->values.end())
        return std::nullopt;
    return found->second;
}

LONG Registry::setValue(const KeyPath& key, std::string_view name, const RegistryValue& value)
{
    Node* node = find(key);
    if (!node)
        return ERROR_KEY_DELETED;
    if (!mayWrite(key))
        return ERROR_ACCESS_DENIED;
    // Replacing keeps the value's place and the spelling of its name; a new name goes to the end.
    if (const auto found = node->findValue(name); found != node->values.end())
        found->second = value;
    else
        node->values.emplace_back(std::string(name), value);
    return commit();
}

LONG Registry::deleteValue(const KeyPath& key, std::string_view name)
{
    Node* node = find(key);
    if (!node)
        return ERROR_KEY_DELETED;
    if (!mayWrite(key))
        return ERROR_ACCESS_DENIED;
    const auto found = node->findValue(name);
    if (found == node->values.end())
        return ERROR_FILE_NOT_FOUND;
    node->values.erase(found);
    return commit();
}

} // namespace win::machine
