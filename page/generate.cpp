// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes the page's HTML and style sheet from their templates when the site is built, with the
// program's own texts (windows/texts.h) and places (windows/layout.h): the page types none of
// them again. A template's {{name}} is a text by its name, as HTML; {{answers}} and
// {{verdicts}} are the six answers and the four verdict windows, each made from its table;
// {{wide}} is the condition of the wide layout, and {{places}} every control's place in it;
// {{serif}} the family of the serif faces the site carries. The question file's editor
// (author.html) measures questions in the test's question box, whose look it takes from here
// ({{boxLook}}, {{boxWidth}}, {{sans}}), and has a field for each question ({{fields}}).
//   page-generator OUT-FOLDER TEMPLATE.in...   (each made into OUT-FOLDER/TEMPLATE)

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <questionnaire/progress.h>
#include <sstream>
#include <string>
#include <string_view>
#include <windows/layout.h>
#include <windows/texts.h>

namespace {

// A window fits at its twip size where the viewport holds the widest, the test window, with its
// frame and a margin, at the zoom a desktop browser opens with; a phone, a touch screen, or
// 200 % zoom reflows. A browser that cannot read the condition gets the narrow layout. In em,
// the reader's own font size, as the windows are: 700 and 480 px at 16 px, half as much again
// at 24.
constexpr char kWide[] = "(min-width: 43.75em) and (min-height: 30em) and (not (pointer: coarse))";

// A text as HTML: the characters HTML reserves escaped, a CR LF pair one line break (the page
// keeps white space as the desktop's labels do).
std::string html(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Where a menu text's letter after its ampersand stands, and how many bytes it takes: one
// letter of Cyrillic is two bytes of UTF-8. Every menu text has one.
struct Letter
{
    std::size_t at, length;
};
Letter letterOf(std::string_view text)
{
    const std::size_t at = text.find('&') + 1;
    return {at, (static_cast<unsigned char>(text[at]) & 0x80) ? 2u : 1u};
}

// A menu text, "&Выход": its letter after the ampersand underlined, as the desktop shows it.
std::string mnemonic(std::string_view text)
{
    const Letter l = letterOf(text);
    return html(text.substr(0, l.at - 1)) + "<span class=\"key\">" +
           html(text.substr(l.at, l.length)) + "</span>" + html(text.substr(l.at + l.length));
}

// Alt and the letter, as aria-keyshortcuts names a key.
std::string shortcut(std::string_view text)
{
    const Letter l = letterOf(text);
    return "Alt+" + std::string(text.substr(l.at, l.length));
}

// A length of the desktop's pixels in rem: a pixel at the reader's 16 px, a sixteenth of their
// font size at any other, so that the window grows whole with it. Sixteenths are exact in four
// decimals.
std::string rem(int px)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", px / 16.0);
    std::string out = text;
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.')
        out.pop_back();
    return out + "rem";
}

std::string place(const std::string& id, const layout::Twips& t)
{
    return "  #" + id + " { left: " + rem(layout::px(t.left)) + "; top: " + rem(layout::px(t.top)) +
           "; width: " + rem(layout::px(t.width)) + "; height: " + rem(layout::px(t.height)) +
           "; }\n";
}

std::string client(const std::string& window, const layout::Twips& t)
{
    return "  #" + window + " > .client { width: " + rem(layout::px(t.width)) +
           "; height: " + rem(layout::px(t.height)) + "; }\n";
}

std::string places()
{
    std::string out = client("Frm1", layout::kFrm1) + place("Frm1-Cmd1", layout::kFrm1Cmd1) +
                      place("Frm1-Lbl1", layout::kFrm1Lbl1) + client("Frm2", layout::kFrm2) +
                      place("Frm2-Label1", layout::kFrm2Label1) +
                      place("Frm2-Cmd1", layout::kFrm2Cmd1) + client("Frm4", layout::kFrm4) +
                      place("Frm4-Text1", layout::kFrm4Text1) +
                      place("Frm4-Cmd1", layout::kFrm4Cmd1) + place("Frm4-Cmd4", layout::kFrm4Cmd4);
    for (int i = 0; i < 6; ++i)
        out += place("Frm4-Option" + std::to_string(i + 1), layout::option(i));
    for (const layout::Verdict& v : layout::kVerdicts) {
        out += client(v.window, layout::kVerdictClient);
        out += place(std::string(v.window) + "-Label1", v.label);
        out += place(std::string(v.window) + "-" + v.buttonName, v.button);
    }
    return out;
}

std::string answers()
{
    std::string out;
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i + 1);
        out += "      <label class=\"option\" id=\"Frm4-Option" + n +
               "\"><input type=\"radio\" name=\"answer\" value=\"" + std::to_string(i) + "\">" +
               "<span>" + html(texts::kAnswers[i]) + "</span></label>\n";
    }
    return out;
}

// The four verdict windows: one window over the table's four rows, as on the desktop.
std::string verdicts()
{
    std::string out;
    int index = 0;
    for (const layout::Verdict& v : layout::kVerdicts) {
        const std::string id = v.window;
        out += "<dialog class=\"window verdict\" id=\"" + id + "\" data-result=\"" +
               std::to_string(index++) + "\" aria-labelledby=\"" + id +
               "-caption\" aria-describedby=\"" + id + "-Label1\">\n" +
               "  <h2 class=\"caption\" id=\"" + id +
               "-caption\"><img class=\"icon\" src=\"express-test.png\" alt=\"\">" +
               html(v.caption) + "</h2>\n" + "  <div class=\"client\">\n" +
               "    <p class=\"text verdict-text\" id=\"" + id + "-Label1\">" + html(v.text) +
               "</p>\n" + "    <button type=\"button\" class=\"end\" id=\"" + id + "-" +
               v.buttonName + "\">" + html(texts::kOk) + "</button>\n" + "  </div>\n" +
               "</dialog>\n";
    }
    return out;
}

// The editor's field for each question, with the places its messages come in: what is said of
// it, its figures, which change at every key, and, unseen, what it is described by. A question
// is one line, and its field wraps it, so that it reads whole on a phone too.
std::string questionFields()
{
    std::string out;
    for (int n = 1; n <= questionnaire::kQuestionCount; ++n) {
        const std::string id = "q" + std::to_string(n);
        out += "<div class=\"field\" id=\"" + id + "-field\">\n  <label for=\"" + id +
               "\">Вопрос " + std::to_string(n) + "</label>\n  <textarea id=\"" + id + "\" name=\"" + id +
               "\" rows=\"1\" autocomplete=\"off\" aria-describedby=\"" + id +
               "-told\"></textarea>\n  <div class=\"said\" id=\"" + id +
               "-said\"></div>\n  <p class=\"figures\" id=\"" + id + "-figures\"></p>\n  <p id=\"" +
               id + "-told\" hidden></p>\n</div>\n";
    }
    return out;
}

const std::map<std::string, std::string>& fields()
{
    static const std::map<std::string, std::string> table = {
        {"kFrm1Caption", html(texts::kFrm1Caption)},
        {"kStartButton", html(texts::kStartButton)},
        {"kMenuExit", mnemonic(texts::kMenuExit)},
        {"kMenuExitKey", shortcut(texts::kMenuExit)},
        {"kMenuHelp", mnemonic(texts::kMenuHelp)},
        {"kMenuHelpKey", shortcut(texts::kMenuHelp)},
        {"kMenuAbout", mnemonic(texts::kMenuAbout)},
        {"kMenuAboutKey", shortcut(texts::kMenuAbout)},
        {"kIntroduction", html(texts::kIntroduction)},
        {"kFrm4Caption", html(texts::kFrm4Caption)},
        {"kQuestionName", html(texts::kQuestionName)},
        {"kAnswersName", html(texts::kAnswersName)},
        {"kTestExit", html(texts::kTestExit)},
        {"kTestOk", html(texts::kTestOk)},
        {"kOk", html(texts::kOk)},
        {"kAboutCaption", html(texts::kAboutCaption)},
        {"kAbout", html(texts::kAbout)},
        {"kErrorCaption", html(texts::kErrorCaption)},
        {"answers", answers()},
        {"verdicts", verdicts()},
        {"serif", EXPRESS_SERIF},
        {"wide", kWide},
        {"places", places()},
        {"sans", "\"DejaVu Sans\", \"Segoe UI\", Arial, sans-serif"},
        {"boxLook",
         "box-sizing: border-box; padding: 0 0.125rem; border: 0.0625rem solid #7a7a7a;"},
        {"boxWidth", rem(layout::px(layout::kFrm4Text1.width))},
        {"fields", questionFields()},
    };
    return table;
}

bool fill(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::cerr << "page-generator: cannot read " << from << "\n";
        return false;
    }
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find("{{", at);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find("}}", open);
        const std::string name = text.substr(open + 2, close - open - 2);
        const auto field = fields().find(name);
        if (close == std::string::npos || field == fields().end()) {
            std::cerr << "page-generator: " << from << " asks for an unknown {{" << name << "}}\n";
            return false;
        }
        out += text.substr(at, open - at) + field->second;
        at = close + 2;
    }
    out += text.substr(at);
    std::ofstream write(to, std::ios::binary);
    write << out;
    if (!write) {
        std::cerr << "page-generator: cannot write " << to << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: page-generator OUT-FOLDER TEMPLATE.in...\n";
        return 2;
    }
    const std::string out = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        if (!name.ends_with(".in") || !fill(argv[i], out + "/" + name.substr(0, name.size() - 3)))
            return 1;
    }
    return 0;
}
