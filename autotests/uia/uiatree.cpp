// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// uiatree: what a Windows screen reader gets of the desktop's windows, through UI Automation.
// Every visible top-level window and the whole tree below it are written as JSON, one element a
// line: its depth, control type, Name, AutomationId, access key, bounding rectangle, keyboard
// focus and enabled state, and the selected state and Value where the platform gives them.
// "missing" names what it could not give. A call that fails ends the program with status 1 and
// the call's name and HRESULT on stderr.
//
// The focus is read on each element: a platform may answer the focused-element call with the
// desktop. The walker is made from a true condition, for the same reason: the ready-made
// walkers may not be there.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <uiautomation.h>
#include <vector>
#include <windows.h>

namespace {

[[noreturn]] void fail(const char* call, HRESULT hr)
{
    std::fprintf(stderr, "uiatree: %s failed: HRESULT 0x%08lX\n", call,
                 static_cast<unsigned long>(hr));
    std::exit(1);
}

void check(const char* call, HRESULT hr)
{
    if (FAILED(hr))
        fail(call, hr);
}

std::string utf8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string json(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

const char* controlTypeName(int type)
{
    static const char* const names[] = {
        "Button",      "Calendar",    "CheckBox",  "ComboBox",     "Edit",     "Hyperlink",
        "Image",       "ListItem",    "List",      "Menu",         "MenuBar",  "MenuItem",
        "ProgressBar", "RadioButton", "ScrollBar", "Slider",       "Spinner",  "StatusBar",
        "Tab",         "TabItem",     "Text",      "ToolBar",      "ToolTip",  "Tree",
        "TreeItem",    "Custom",      "Group",     "Thumb",        "DataGrid", "DataItem",
        "Document",    "SplitButton", "Window",    "Pane",         "Header",   "HeaderItem",
        "Table",       "TitleBar",    "Separator", "SemanticZoom", "AppBar",
    };
    const int index = type - UIA_ButtonControlTypeId;
    if (index < 0 || index >= int(std::size(names)))
        return "Unknown";
    return names[index];
}

class Tree
{
public:
    Tree()
    {
        check("CoCreateInstance(CLSID_CUIAutomation)",
              CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IUIAutomation, reinterpret_cast<void**>(&uia_)));
        IUIAutomationCondition* all = nullptr;
        check("IUIAutomation::CreateTrueCondition", uia_->CreateTrueCondition(&all));
        check("IUIAutomation::CreateTreeWalker", uia_->CreateTreeWalker(all, &walker_));
        all->Release();
    }

    void setOut(std::FILE* out) { out_ = out; }

    void window(HWND hwnd)
    {
        IUIAutomationElement* element = nullptr;
        check("IUIAutomation::ElementFromHandle", uia_->ElementFromHandle(hwnd, &element));
        write(element, 0);
        element->Release();
    }

private:
    // The property's value, or VT_EMPTY where the platform has none; notImplemented says whether
    // it could not give it at all.
    VARIANT property(IUIAutomationElement* element, PROPERTYID id, const char* name,
                     bool* notImplemented = nullptr)
    {
        VARIANT value;
        VariantInit(&value);
        const HRESULT hr = element->GetCurrentPropertyValueEx(id, TRUE, &value);
        if (hr == E_NOTIMPL && notImplemented) {
            *notImplemented = true;
            return value;
        }
        if (FAILED(hr)) {
            const std::string call =
                std::string("IUIAutomationElement::GetCurrentPropertyValueEx(") + name + ")";
            fail(call.c_str(), hr);
        }
        // The value that says the element does not support the property.
        if (value.vt == VT_UNKNOWN) {
            VariantClear(&value);
            VariantInit(&value);
        }
        return value;
    }

    std::string text(IUIAutomationElement* element, PROPERTYID id, const char* name)
    {
        VARIANT value = property(element, id, name);
        std::string out;
        if (value.vt == VT_BSTR && value.bstrVal)
            out = utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
        VariantClear(&value);
        return out;
    }

    // A property the platform may not give: JSON null where it has none, and its name in
    // missing where it cannot give it at all.
    std::string optional(IUIAutomationElement* element, PROPERTYID id, const char* name,
                         std::vector<std::string>& missing)
    {
        bool notImplemented = false;
        VARIANT value = property(element, id, name, &notImplemented);
        std::string out = "null";
        if (notImplemented)
            missing.push_back(name);
        else if (value.vt == VT_BOOL)
            out = value.boolVal ? "true" : "false";
        else if (value.vt == VT_BSTR && value.bstrVal)
            out = json(utf8(value.bstrVal, int(SysStringLen(value.bstrVal))));
        VariantClear(&value);
        return out;
    }

    std::string rectangle(IUIAutomationElement* element)
    {
        std::string out = "null";
        VARIANT bounds = property(element, UIA_BoundingRectanglePropertyId, "BoundingRectangle");
        if (bounds.vt == (VT_ARRAY | VT_R8) && bounds.parray) {
            LONG upper = -1;
            double* r = nullptr;
            if (SUCCEEDED(SafeArrayGetUBound(bounds.parray, 1, &upper)) && upper == 3 &&
                SUCCEEDED(SafeArrayAccessData(bounds.parray, reinterpret_cast<void**>(&r)))) {
                char buffer[96];
                std::snprintf(buffer, sizeof buffer, "[%.0f, %.0f, %.0f, %.0f]", r[0], r[1], r[2],
                              r[3]);
                out = buffer;
                SafeArrayUnaccessData(bounds.parray);
            }
        }
        VariantClear(&bounds);
        return out;
    }

    void write(IUIAutomationElement* element, int depth)
    {
        VARIANT type = property(element, UIA_ControlTypePropertyId, "ControlType");
        const int controlType = type.vt == VT_I4 ? type.lVal : 0;
        VariantClear(&type);

        std::vector<std::string> missing;
        struct Field
        {
            const char* key;
            std::string value;
        };
        const Field fields[] = {
            {"name", json(text(element, UIA_NamePropertyId, "Name"))},
            {"aid", json(text(element, UIA_AutomationIdPropertyId, "AutomationId"))},
            {"key", json(text(element, UIA_AccessKeyPropertyId, "AccessKey"))},
            {"rect", rectangle(element)},
            {"focus",
             optional(element, UIA_HasKeyboardFocusPropertyId, "HasKeyboardFocus", missing)},
            {"enabled", optional(element, UIA_IsEnabledPropertyId, "IsEnabled", missing)},
            {"dialog", optional(element, UIA_IsDialogPropertyId, "IsDialog", missing)},
            {"description",
             optional(element, UIA_FullDescriptionPropertyId, "FullDescription", missing)},
            {"selected",
             optional(element, UIA_SelectionItemIsSelectedPropertyId, "IsSelected", missing)},
            {"value", optional(element, UIA_ValueValuePropertyId, "Value", missing)},
        };
        std::string line = "{\"depth\": " + std::to_string(depth) + ", \"type\": \"" +
                           controlTypeName(controlType) + '"';
        for (const Field& field : fields)
            line += ", \"" + std::string(field.key) + "\": " + field.value;
        line += ", \"missing\": [";
        for (size_t i = 0; i < missing.size(); ++i)
            line += (i ? ", " : "") + json(missing[i]);
        line += "]}\n";
        std::fputs(line.c_str(), out_);

        IUIAutomationElement* child = nullptr;
        check("IUIAutomationTreeWalker::GetFirstChildElement",
              walker_->GetFirstChildElement(element, &child));
        while (child) {
            write(child, depth + 1);
            IUIAutomationElement* next = nullptr;
            check("IUIAutomationTreeWalker::GetNextSiblingElement",
                  walker_->GetNextSiblingElement(child, &next));
            child->Release();
            child = next;
        }
    }

    std::FILE* out_ = nullptr;
    IUIAutomation* uia_ = nullptr;
    IUIAutomationTreeWalker* walker_ = nullptr;
};

BOOL CALLBACK collect(HWND hwnd, LPARAM windows)
{
    if (IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
    return TRUE;
}

// The tree as it is now, into path: written whole, then moved into place, so that a reader never
// sees half a tree.
void writeTree(Tree& tree, const std::wstring& path)
{
    std::vector<HWND> windows;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    const std::wstring part = path + L".part";
    std::FILE* out = _wfopen(part.c_str(), L"wb");
    if (!out)
        fail("_wfopen", HRESULT_FROM_WIN32(GetLastError()));
    tree.setOut(out);
    for (HWND hwnd : windows)
        tree.window(hwnd);
    std::fclose(out);
    if (!MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        fail("MoveFileExW", HRESULT_FROM_WIN32(GetLastError()));
}

} // namespace

// uiatree OUT writes the tree once. uiatree --serve DIR writes DIR\tree-N.json for each line N
// read from standard input, until it ends: a test reads many trees without starting a Windows
// process for each.
int wmain(int argc, wchar_t** argv)
{
    const bool serve = argc == 3 && std::wstring(argv[1]) == L"--serve";
    if (argc != 2 && !serve) {
        std::fprintf(stderr, "usage: uiatree OUT | uiatree --serve DIR\n");
        return 2;
    }
    check("CoInitializeEx", CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    Tree tree;
    if (!serve) {
        writeTree(tree, argv[1]);
        return 0;
    }
    wchar_t request[64];
    while (std::fgetws(request, 64, stdin)) {
        std::wstring n(request);
        while (!n.empty() && (n.back() == L'\n' || n.back() == L'\r'))
            n.pop_back();
        writeTree(tree, std::wstring(argv[2]) + L"\\tree-" + n + L".json");
    }
    return 0;
}
