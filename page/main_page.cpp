// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's program: the test window over the page's elements, which the page's script
// (page.js) draws and whose events it forwards here. The rules of the test stay in C++.

#include "testwindow_page.h"

#include <memory>

// The page's script's side (page.js), imported by the program as it is instantiated; a string
// goes as its UTF-16 units, or as UTF-8 bytes and their count.
#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(name)))
extern "C" {
PAGE_IMPORT("setQuestion") void page_set_question(const char16_t* text, int length);
PAGE_IMPORT("clearAnswers") void page_clear_answers();
PAGE_IMPORT("setOkVisible") void page_set_ok_visible(int visible);
PAGE_IMPORT("showVerdict") void page_show_verdict(int index);
PAGE_IMPORT("end") void page_end(int status, const char* report, int length);
}

namespace {

class PageElements final : public page::Elements
{
public:
    void setQuestion(std::u16string_view text) override
    {
        page_set_question(text.data(), static_cast<int>(text.size()));
    }
    void clearAnswers() override { page_clear_answers(); }
    void setOkVisible(bool visible) override { page_set_ok_visible(visible); }
    void showVerdict(questionnaire::Result result) override
    {
        page_show_verdict(static_cast<int>(result));
    }
    void end(int status, const std::string& report) override
    {
        page_end(status, report.data(), static_cast<int>(report.size()));
    }
};

PageElements elements;
std::unique_ptr<page::TestWindow> frm4;

} // namespace

// The page's events. Each answers whether the run goes on.
extern "C" {

// «Перейти к тесту»: the test window is loaded, once, and the test begins.
__attribute__((export_name("start"))) int express_start()
{
    if (frm4)
        return 0;
    frm4 = std::make_unique<page::TestWindow>(elements);
    return frm4->load();
}

__attribute__((export_name("choose"))) int express_choose(int score)
{
    return frm4 && frm4->choose(score);
}

__attribute__((export_name("confirm"))) int express_confirm()
{
    return frm4 && frm4->confirm();
}
}
