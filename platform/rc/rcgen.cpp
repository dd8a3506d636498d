// Compiles a module's resource script into C++ source that registers the resources with the
// platform when the module is loaded.
//
//   STRING <id> "<text>"                 one entry of the string table
//   VERSION FILEVERSION a,b,c,d          fixed version information
//   VERSION PRODUCTVERSION a,b,c,d
//   VERSION VALUE <name> "<text>"        a named version text
//   <id> DIALOGEX x, y, cx, cy [, helpId]   a dialog template in the Windows form: STYLE, EXSTYLE,
//        CAPTION, FONT, then BEGIN (or {) control statements END (or })
//   <id> MENU BEGIN POPUP / MENUITEM / MENUITEM SEPARATOR ... END
//   <id> BITMAP "file.bmp"               a picture, read at build time
//   <id> ICON "file.bmp" | "file.png"
//
// Ids and styles are numbers, #define'd names (also from an #include'd header) or the style
// names Windows documents, joined by | with NOT to take a bit away. Texts are UTF-8 with the
// escapes \\ \" \n \r \t and \uXXXX. '#' lines other than #define and #include, and '//' to the
// end of a line, are comments. Image files are found beside the script.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/styles.h"
#include "platform/wstring.h"
#include "rcimage.h"
#include "rclexer.h"

namespace {

struct Control {
    std::string className;
    std::u16string text;
    unsigned imageId = 0;
    unsigned id = 0;
    uint32_t style = 0, exStyle = 0, helpId = 0;
    long long x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    unsigned id = 0;
    uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    uint32_t exStyle = 0, helpId = 0;
    long long x = 0, y = 0, cx = 0, cy = 0;
    std::u16string caption, fontFace;
    unsigned pointSize = 0, weight = 0, italic = 0;
    std::vector<Control> controls;
};

struct MenuEntry {
    unsigned flags = 0;
    unsigned id = 0;
    std::u16string text;
    std::vector<MenuEntry> children;
};

struct Menu {
    unsigned id = 0;
    std::vector<MenuEntry> entries;
};

struct Script {
    std::map<unsigned, std::u16string> strings;
    bool hasVersion = false;
    unsigned fileVersion[4] = {0, 0, 0, 0};
    unsigned productVersion[4] = {0, 0, 0, 0};
    std::vector<std::pair<std::string, std::u16string>> values;
    std::map<unsigned, Dialog> dialogs;
    std::map<unsigned, Menu> menus;
    std::map<unsigned, rc::Image> bitmaps;
    std::map<unsigned, rc::Image> icons;
};

// A control statement other than CONTROL: its class, whether it starts with a text, and the
// style it has when the script gives none (WS_CHILD | WS_VISIBLE are always added).
struct ControlKind {
    const char* keyword;
    const char* className;
    bool hasText;
    uint32_t defaultStyle;
    uint32_t typeMask;  // the default's type bits, replaced when the script names a type of its own
};

constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "STATIC", true, SS_LEFT | WS_GROUP, 0},
    {"RTEXT", "STATIC", true, SS_RIGHT | WS_GROUP, 0},
    {"CTEXT", "STATIC", true, SS_CENTER | WS_GROUP, 0},
    {"ICON", "STATIC", true, SS_ICON, 0},
    {"PUSHBUTTON", "BUTTON", true, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"DEFPUSHBUTTON", "BUTTON", true, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"CHECKBOX", "BUTTON", true, BS_CHECKBOX | WS_TABSTOP, 0},
    {"AUTOCHECKBOX", "BUTTON", true, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"STATE3", "BUTTON", true, BS_3STATE | WS_TABSTOP, 0},
    {"AUTO3STATE", "BUTTON", true, BS_AUTO3STATE | WS_TABSTOP, 0},
    {"RADIOBUTTON", "BUTTON", true, BS_RADIOBUTTON | WS_TABSTOP, 0},
    {"AUTORADIOBUTTON", "BUTTON", true, BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
    {"GROUPBOX", "BUTTON", true, BS_GROUPBOX, 0},
    {"EDITTEXT", "EDIT", false, ES_LEFT | WS_BORDER | WS_TABSTOP, 0},
    {"COMBOBOX", "COMBOBOX", false, CBS_SIMPLE | WS_TABSTOP, CBS_DROPDOWNLIST},
    {"LISTBOX", "LISTBOX", false, LBS_NOTIFY | WS_BORDER, 0},
};

// The system classes are matched without regard to case; they are kept in one spelling.
constexpr const char* kSystemClasses[] = {"BUTTON", "STATIC", "EDIT", "COMBOBOX", "LISTBOX", "SCROLLBAR"};

constexpr std::pair<const char*, unsigned> kMenuOptions[] = {
    {"CHECKED", MF_CHECKED}, {"GRAYED", MF_GRAYED}, {"INACTIVE", MF_DISABLED},
    {"MENUBARBREAK", MF_MENUBARBREAK}, {"MENUBREAK", MF_MENUBREAK},
};

// The style and menu flag names rcgen knows, with their values.
const std::map<std::string, uint32_t>& StyleNames()
{
    static const std::map<std::string, uint32_t> names = {
#define LUMENO_STYLE_ENTRY(name, value) {#name, value},
        LUMENO_STYLE_NAMES(LUMENO_STYLE_ENTRY)
#undef LUMENO_STYLE_ENTRY
    };
    return names;
}

// The text in upper case (ASCII).
std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "#123" names image 123, as Windows writes a numeric resource name in text; anything else, none.
unsigned ImageIdOf(const std::u16string& text)
{
    if (text.size() < 2 || text[0] != u'#') return 0;
    unsigned id = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9' || id > 0xFFFF) return 0;
        id = id * 10 + (text[i] - u'0');
    }
    return id;
}

class Parser {
public:
    // A further script adds its resources to those parsed before (duplicates are refused).
    Parser(const std::string& file, Script script) : m_lex(file), m_script(std::move(script)) {}

    Script Parse();
    // Every file the output depends on: the script, its headers and its images.
    std::vector<std::string> Inputs() const;

private:
    bool Accept(const char* word);
    void Expect(const char* word, const char* what);
    long long Number();
    long long Coordinate();
    uint32_t Flags(uint32_t base);
    unsigned Id() { return static_cast<unsigned>(Number()); }
    std::u16string Text(const char* what);
    bool AtComma() { return m_lex.Peek().kind == rc::Token::Punct && m_lex.Peek().text == ","; }
    bool BlockStart();
    bool BlockEnd();

    void StringStatement();
    void VersionStatement();
    void DialogResource(unsigned id, int line);
    void DialogOption(Dialog* dialog, const rc::Token& word);
    Control ControlStatement(const rc::Token& word);
    void Position(Control* control, bool sized);
    void ExtendedStyleAndHelp(Control* control);
    void MenuResource(unsigned id, int line);
    std::vector<MenuEntry> MenuBlock();
    void ImageResource(std::map<unsigned, rc::Image>* table, unsigned id, int line);

    rc::Lexer m_lex;
    Script m_script;
    std::vector<std::string> m_images;
};

// Every file the script read (itself, its includes and its pictures), for the build's dependency list.
std::vector<std::string> Parser::Inputs() const
{
    std::vector<std::string> inputs{m_lex.File()};
    inputs.insert(inputs.end(), m_lex.Included().begin(), m_lex.Included().end());
    inputs.insert(inputs.end(), m_images.begin(), m_images.end());
    return inputs;
}

// Takes the next token when it is the given word or punctuation.
bool Parser::Accept(const char* word)
{
    const rc::Token& t = m_lex.Peek();
    if ((t.kind != rc::Token::Name && t.kind != rc::Token::Punct) || t.text != word) return false;
    m_lex.Next();
    return true;
}

// Takes the given word or punctuation, or stops with what was expected.
void Parser::Expect(const char* word, const char* what)
{
    if (!Accept(word)) m_lex.Fail(m_lex.Peek().line, std::string("expected ") + what);
}

// A number, a #define'd name, a style name or a parenthesised flag expression.
long long Parser::Number()
{
    const rc::Token t = m_lex.Next();
    if (t.kind == rc::Token::Number) return t.number;
    if (t.kind == rc::Token::Punct && t.text == "-") return -Number();
    if (t.kind == rc::Token::Punct && t.text == "(") {
        const uint32_t value = Flags(0);
        Expect(")", "')'");
        return value;
    }
    long long value = 0;
    if (t.kind == rc::Token::Name && m_lex.Lookup(t.text, &value)) return value;
    if (t.kind == rc::Token::Name) {
        auto it = StyleNames().find(t.text);
        if (it != StyleNames().end()) return it->second;
        m_lex.Fail(t.line, "unknown name " + t.text);
    }
    m_lex.Fail(t.line, "expected a number or a name");
}

// A position or size in dialog units, which templates keep in 16 bits.
long long Parser::Coordinate()
{
    const int line = m_lex.Peek().line;
    const long long value = Number();
    if (value < -32768 || value > 32767) m_lex.Fail(line, "coordinate out of range: " + std::to_string(value));
    return value;
}

// Terms joined by '|', starting from base; "NOT term" takes the term's bits away.
uint32_t Parser::Flags(uint32_t base)
{
    uint32_t value = base;
    do {
        const bool remove = Accept("NOT");
        const uint32_t term = static_cast<uint32_t>(Number());
        value = remove ? (value & ~term) : (value | term);
    } while (Accept("|"));
    return value;
}

// A quoted text, widened to UTF-16.
std::u16string Parser::Text(const char* what)
{
    const rc::Token t = m_lex.Next();
    if (t.kind != rc::Token::Text) m_lex.Fail(t.line, std::string("expected ") + what);
    return platform::Widen(t.text);
}

// BEGIN or '{', and END or '}'.
bool Parser::BlockStart() { return Accept("BEGIN") || Accept("{"); }
// Whether the next word ends a block (END or a closing brace), taking it.
bool Parser::BlockEnd() { return Accept("END") || Accept("}"); }

// Reads the whole script, statement by statement.
Script Parser::Parse()
{
    for (;;) {
        const rc::Token& t = m_lex.Peek();
        if (t.kind == rc::Token::End) return m_script;
        if (Accept("STRING")) {
            StringStatement();
            continue;
        }
        if (Accept("VERSION")) {
            VersionStatement();
            continue;
        }
        const int line = t.line;
        const unsigned id = Id();
        if (Accept("DIALOGEX")) DialogResource(id, line);
        else if (Accept("MENU")) MenuResource(id, line);
        else if (Accept("BITMAP")) ImageResource(&m_script.bitmaps, id, line);
        else if (Accept("ICON")) ImageResource(&m_script.icons, id, line);
        else m_lex.Fail(line, "expected DIALOGEX, MENU, BITMAP or ICON after the id");
    }
}

// STRING id "text".
void Parser::StringStatement()
{
    const int line = m_lex.Peek().line;
    const unsigned id = Id();
    if (!m_script.strings.emplace(id, Text("STRING <id> \"<text>\"")).second) m_lex.Fail(line, "duplicate string id");
}

// VERSION FILEVERSION|PRODUCTVERSION a,b,c,d, or VERSION VALUE name "text".
void Parser::VersionStatement()
{
    const rc::Token kind = m_lex.Next();
    m_script.hasVersion = true;
    if (kind.text == "FILEVERSION" || kind.text == "PRODUCTVERSION") {
        unsigned* v = kind.text == "FILEVERSION" ? m_script.fileVersion : m_script.productVersion;
        for (int i = 0; i < 4; ++i) {
            if (i) Expect(",", "a,b,c,d");
            v[i] = static_cast<unsigned>(Number());
        }
        return;
    }
    if (kind.text != "VALUE") m_lex.Fail(kind.line, "unknown VERSION entry " + kind.text);
    const rc::Token name = m_lex.Next();
    if (name.kind != rc::Token::Name) m_lex.Fail(name.line, "expected VALUE <name> \"<text>\"");
    m_script.values.emplace_back(name.text, Text("VALUE <name> \"<text>\""));
}

// id DIALOGEX x, y, cx, cy [, helpId], its options, and its block of controls.
void Parser::DialogResource(unsigned id, int line)
{
    Dialog dialog;
    dialog.id = id;
    dialog.x = Coordinate();
    Expect(",", "x, y, cx, cy");
    dialog.y = Coordinate();
    Expect(",", "x, y, cx, cy");
    dialog.cx = Coordinate();
    Expect(",", "x, y, cx, cy");
    dialog.cy = Coordinate();
    if (Accept(",")) dialog.helpId = static_cast<uint32_t>(Number());
    while (!BlockStart()) {
        const rc::Token word = m_lex.Next();
        if (word.kind != rc::Token::Name) m_lex.Fail(word.line, "expected a dialog option or BEGIN");
        DialogOption(&dialog, word);
    }
    while (!BlockEnd()) {
        const rc::Token word = m_lex.Next();
        if (word.kind != rc::Token::Name) m_lex.Fail(word.line, "expected a control statement or END");
        dialog.controls.push_back(ControlStatement(word));
    }
    if (!m_script.dialogs.emplace(id, std::move(dialog)).second) m_lex.Fail(line, "duplicate dialog id");
}

// STYLE, EXSTYLE, CAPTION or FONT before a dialog's block.
void Parser::DialogOption(Dialog* dialog, const rc::Token& word)
{
    if (word.text == "STYLE") {
        dialog->style = Flags(0) | (dialog->fontFace.empty() ? 0 : DS_SETFONT);
    } else if (word.text == "EXSTYLE") {
        dialog->exStyle = Flags(0);
    } else if (word.text == "CAPTION") {
        dialog->caption = Text("CAPTION \"<text>\"");
    } else if (word.text == "FONT") {
        dialog->pointSize = static_cast<unsigned>(Number());
        Expect(",", "FONT size, \"face\"");
        dialog->fontFace = Text("FONT size, \"face\"");
        if (Accept(",")) dialog->weight = static_cast<unsigned>(Number());
        if (Accept(",")) dialog->italic = static_cast<unsigned>(Number());
        if (Accept(",")) Number();  // the character set: our one dialog font covers them all
        dialog->style |= DS_SETFONT;
    } else {
        m_lex.Fail(word.line, "unknown dialog option " + word.text);
    }
}

// ", x, y, cx, cy" of a control; an ICON may stop after y and take its image's size.
void Parser::Position(Control* control, bool sized)
{
    Expect(",", "x, y");
    control->x = Coordinate();
    Expect(",", "x, y");
    control->y = Coordinate();
    if (!sized && !AtComma()) return;
    Expect(",", "cx, cy");
    control->cx = Coordinate();
    Expect(",", "cx, cy");
    control->cy = Coordinate();
}

// The optional trailing "[, exstyle [, helpId]]" of every control statement.
void Parser::ExtendedStyleAndHelp(Control* control)
{
    if (Accept(",")) control->exStyle = Flags(0);
    if (Accept(",")) control->helpId = static_cast<uint32_t>(Number());
}

// One control statement of a dialog's block.
Control Parser::ControlStatement(const rc::Token& word)
{
    Control control;
    const bool generic = word.text == "CONTROL";
    const ControlKind* kind = nullptr;
    for (const ControlKind& k : kControlKinds)
        if (word.text == k.keyword) kind = &k;
    if (!generic && !kind) m_lex.Fail(word.line, "unknown control statement " + word.text);
    if (generic || kind->hasText) {
        // A picture's text may be its image id instead of a quoted text.
        if (m_lex.Peek().kind == rc::Token::Text) {
            control.text = Text("a text");
            control.imageId = ImageIdOf(control.text);
        } else {
            control.imageId = Id();
            control.text = u"#" + platform::Widen(std::to_string(control.imageId));
        }
        Expect(",", "a ',' after the text");
    }
    control.id = Id();
    if (generic) {
        Expect(",", "CONTROL text, id, \"class\", style, x, y, cx, cy");
        control.className = platform::Narrow(Text("the class name"));
        for (const char* system : kSystemClasses)
            if (Upper(control.className) == system) control.className = system;
        Expect(",", "CONTROL text, id, \"class\", style, x, y, cx, cy");
        control.style = Flags(WS_CHILD | WS_VISIBLE);
        Position(&control, true);
        ExtendedStyleAndHelp(&control);
        return control;
    }
    control.className = kind->className;
    control.style = kind->defaultStyle | WS_CHILD | WS_VISIBLE;
    Position(&control, word.text != "ICON");
    if (Accept(",")) {
        // COMBOBOX ... CBS_DROPDOWN is a drop-down, not the default simple box with more bits.
        control.style = Flags(control.style & ~kind->typeMask);
        if (!(control.style & kind->typeMask)) control.style |= kind->defaultStyle & kind->typeMask;
    }
    ExtendedStyleAndHelp(&control);
    return control;
}

// id MENU and its block.
void Parser::MenuResource(unsigned id, int line)
{
    Menu menu;
    menu.id = id;
    if (!BlockStart()) m_lex.Fail(m_lex.Peek().line, "expected BEGIN");
    menu.entries = MenuBlock();
    if (menu.entries.empty()) m_lex.Fail(line, "a menu needs at least one item");
    if (!m_script.menus.emplace(id, std::move(menu)).second) m_lex.Fail(line, "duplicate menu id");
}

// The entries up to the END of the current block; popups nest.
std::vector<MenuEntry> Parser::MenuBlock()
{
    std::vector<MenuEntry> entries;
    while (!BlockEnd()) {
        const rc::Token word = m_lex.Next();
        MenuEntry entry;
        if (word.text == "MENUITEM" && Accept("SEPARATOR")) {
            entry.flags = MF_SEPARATOR;
            entries.push_back(entry);
            continue;
        }
        if (word.text != "MENUITEM" && word.text != "POPUP") m_lex.Fail(word.line, "expected MENUITEM, POPUP or END");
        entry.text = Text("the item's text");
        if (word.text == "MENUITEM") {
            Expect(",", "MENUITEM \"text\", id");
            entry.id = Id();
        }
        while (Accept(",")) {
            const rc::Token option = m_lex.Next();
            unsigned flag = 0;
            for (const auto& [name, value] : kMenuOptions)
                if (option.text == name) flag = value;
            if (!flag) m_lex.Fail(option.line, "unknown menu option " + option.text);
            entry.flags |= flag;
        }
        if (word.text == "POPUP") {
            entry.flags |= MF_POPUP;
            if (!BlockStart()) m_lex.Fail(m_lex.Peek().line, "expected BEGIN after POPUP");
            entry.children = MenuBlock();
            if (entry.children.empty()) m_lex.Fail(word.line, "a POPUP needs at least one item");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// id BITMAP|ICON "file": the file beside the script is read now.
void Parser::ImageResource(std::map<unsigned, rc::Image>* table, unsigned id, int line)
{
    const std::string name = platform::Narrow(Text("the image file name"));
    if (name.empty()) m_lex.Fail(line, "empty image file name");
    const std::string& script = m_lex.File();
    const size_t slash = script.find_last_of('/');
    const bool beside = name.front() != '/' && slash != std::string::npos;
    const std::string path = beside ? script.substr(0, slash + 1) + name : name;
    m_images.push_back(path);
    rc::Image image;
    std::string error;
    if (!rc::ReadImage(path, &image, &error)) m_lex.Fail(line, name + ": " + error);
    if (!table->emplace(id, std::move(image)).second) m_lex.Fail(line, "duplicate image id");
}

// Writes each distinct text once, as a terminated UTF-16 array, and names it.
class TextPool {
public:
    std::string Name(const std::u16string& text)
    {
        auto [it, added] = m_names.emplace(text, "w" + std::to_string(m_names.size()));
        if (added) {
            m_out << "const WCHAR " << it->second << "[] = {";
            for (char16_t c : text) m_out << static_cast<unsigned>(c) << ",";
            m_out << "0};\n";
        }
        return it->second;
    }
    std::string Source() const { return m_out.str(); }

private:
    std::map<std::u16string, std::string> m_names;
    std::ostringstream m_out;
};

// Each dialog's controls, then the sorted table of dialogs.
void WriteDialogs(const Script& script, TextPool* texts, std::ostream& out)
{
    for (const auto& [id, d] : script.dialogs) {
        out << "const platform::ui::DialogItemTemplate d" << id << "Items[] = {\n";
        for (const Control& c : d.controls)
            out << "    {" << texts->Name(platform::Widen(c.className)) << ", " << texts->Name(c.text) << ", "
                << c.imageId << "u, " << c.id << "u, 0x" << std::hex << c.style << "u, 0x" << c.exStyle << std::dec
                << "u, " << c.helpId << "u, " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
        if (d.controls.empty()) out << "    {},\n";
        out << "};\n";
    }
    out << "const platform::ui::DialogTemplate kDialogs[] = {\n";
    for (const auto& [id, d] : script.dialogs)
        out << "    {" << id << "u, 0x" << std::hex << d.style << "u, 0x" << d.exStyle << std::dec << "u, " << d.helpId
            << "u, " << d.x << ", " << d.y << ", " << d.cx << ", " << d.cy << ", " << texts->Name(d.caption) << ", "
            << texts->Name(d.fontFace) << ", " << d.pointSize << ", " << d.weight << ", " << d.italic << ", d" << id
            << "Items, " << d.controls.size() << "},\n";
    if (script.dialogs.empty()) out << "    {},\n";
    out << "};\n";
}

// A popup's children follow it; the last entry of every level carries MF_END.
void WriteMenuEntries(const std::vector<MenuEntry>& entries, TextPool* texts, std::ostream& out)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        const unsigned flags = e.flags | (i + 1 == entries.size() ? MF_END : 0);
        out << "    {0x" << std::hex << flags << std::dec << "u, " << e.id << "u, " << texts->Name(e.text) << "},\n";
        WriteMenuEntries(e.children, texts, out);
    }
}

// Entries of a menu at every level.
size_t CountEntries(const std::vector<MenuEntry>& entries)
{
    size_t count = entries.size();
    for (const MenuEntry& e : entries) count += CountEntries(e.children);
    return count;
}

// Each menu's flat entries, then the sorted table of menus.
void WriteMenus(const Script& script, TextPool* texts, std::ostream& out)
{
    for (const auto& [id, menu] : script.menus) {
        out << "const platform::ui::MenuItemTemplate m" << id << "Items[] = {\n";
        WriteMenuEntries(menu.entries, texts, out);
        out << "};\n";
    }
    out << "const platform::ui::MenuTemplate kMenus[] = {\n";
    for (const auto& [id, menu] : script.menus)
        out << "    {" << id << "u, m" << id << "Items, " << CountEntries(menu.entries) << "},\n";
    if (script.menus.empty()) out << "    {},\n";
    out << "};\n";
}

// Each image's pixels, then the sorted table of images.
void WriteImages(const std::map<unsigned, rc::Image>& images, const char* prefix, const char* table, std::ostream& out)
{
    for (const auto& [id, image] : images) {
        out << "const DWORD " << prefix << id << "[] = {" << std::hex;
        for (size_t i = 0; i < image.pixels.size(); ++i) out << (i % 16 ? "" : "\n") << "0x" << image.pixels[i] << ",";
        out << std::dec << "\n};\n";
    }
    out << "const platform::ui::ImageResource " << table << "[] = {\n";
    for (const auto& [id, image] : images)
        out << "    {" << id << "u, " << image.width << ", " << image.height << ", " << prefix << id << "},\n";
    if (images.empty()) out << "    {},\n";
    out << "};\n";
}

// The string table and the version information.
void WriteStringsAndVersion(const Script& script, TextPool* texts, std::ostream& out)
{
    out << "const platform::ResourceString kStrings[] = {\n";
    for (const auto& [id, text] : script.strings)
        out << "    {" << id << ", " << texts->Name(text) << ", " << text.size() << "},\n";
    if (script.strings.empty()) out << "    {0, nullptr, 0},\n";
    out << "};\n";
    if (!script.hasVersion) return;
    out << "const platform::ResourceVersionValue kValues[] = {\n";
    for (const auto& [name, text] : script.values) out << "    {\"" << name << "\", " << texts->Name(text) << "},\n";
    if (script.values.empty()) out << "    {\"\", nullptr},\n";
    out << "};\nconst platform::ResourceVersion kVersion = {{";
    for (int i = 0; i < 4; ++i) out << script.fileVersion[i] << (i < 3 ? "," : "");
    out << "}, {";
    for (int i = 0; i < 4; ++i) out << script.productVersion[i] << (i < 3 ? "," : "");
    out << "}, kValues, " << script.values.size() << "};\n";
}

// The whole generated source: texts first, then the tables and their registration.
void Write(const Script& script, std::ostream& out)
{
    TextPool texts;
    std::ostringstream tables;
    WriteStringsAndVersion(script, &texts, tables);
    WriteDialogs(script, &texts, tables);
    WriteMenus(script, &texts, tables);
    WriteImages(script.bitmaps, "b", "kBitmaps", tables);
    WriteImages(script.icons, "i", "kIcons", tables);
    out << "// Generated from the module's resource script; do not edit.\n"
           "#include \"platform/resource.h\"\n\nnamespace {\n\n"
        << texts.Source() << "\n"
        << tables.str() << "\nconst platform::ResourceTable kTable = {kStrings, " << script.strings.size() << ", "
        << (script.hasVersion ? "&kVersion" : "nullptr") << ", kDialogs, " << script.dialogs.size() << ", kMenus, "
        << script.menus.size() << ", kBitmaps, " << script.bitmaps.size() << ", kIcons, " << script.icons.size()
        << "};\n\n"
           "struct Registration {\n"
           "    Registration() { platform::RegisterModuleResources(&kTable); }\n"
           "    ~Registration() { platform::UnregisterModuleResources(&kTable); }\n"
           "} g_registration;\n\n}  // namespace\n";
}

// Writes through a temporary file renamed into place, so a failed run leaves no half output.
bool WriteFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    std::cerr << path << ": cannot write\n";
    return false;
}

// Make's form, which the build reads to recompile when a header or an image changes.
std::string DependencyList(const std::string& output, const std::vector<std::string>& inputs)
{
    auto escaped = [](const std::string& path) {
        std::string text;
        for (char c : path) text += (c == ' ' ? std::string("\\ ") : std::string(1, c));
        return text;
    };
    std::string text = escaped(output) + ":";
    for (const std::string& input : inputs) text += " \\\n  " + escaped(input);
    return text + "\n";
}

}  // namespace

// rcgen SCRIPT OUTPUT.cpp [DEPFILE [MORE_SCRIPTS...]]: the further scripts join the first
// one's table, as a module has one table (generated pictures come from a script of their own).
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: rcgen SCRIPT OUTPUT.cpp [DEPFILE [MORE_SCRIPTS...]]\n";
        return 2;
    }
    Script script;
    std::vector<std::string> inputs;
    std::vector<std::string> scripts{argv[1]};
    for (int i = 4; i < argc; ++i) scripts.emplace_back(argv[i]);
    for (const std::string& file : scripts) {
        Parser parser(file, std::move(script));
        script = parser.Parse();
        const std::vector<std::string> read = parser.Inputs();
        inputs.insert(inputs.end(), read.begin(), read.end());
    }
    std::ostringstream source;
    Write(script, source);
    if (!WriteFile(argv[2], source.str())) return 1;
    if (argc >= 4 && !WriteFile(argv[3], DependencyList(argv[2], inputs))) return 1;
    return 0;
}
