// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's program: the test window over the page's elements, which the page's script
// (page.js) draws and whose events it forwards here. The rules of the test stay in C++.

#include "testwindow_page.h"

#include <emscripten.h>
#include <memory>

namespace {

// The script's side, in window.expressPage; a string goes as its UTF-16 units.
EM_JS(void, page_set_question, (const char16_t* text, int length), {
    let s = "";
    for (let i = 0; i < length; i += 4096)
        s += String.fromCharCode.apply(
            null, HEAPU16.subarray((text >> 1) + i, (text >> 1) + Math.min(length, i + 4096)));
    globalThis.expressPage.setQuestion(s);
});
EM_JS(void, page_clear_answers, (), { globalThis.expressPage.clearAnswers(); });
EM_JS(void, page_set_ok_visible, (int visible),
      { globalThis.expressPage.setOkVisible(!!visible); });
EM_JS(void, page_show_verdict, (int index), { globalThis.expressPage.showVerdict(index); });
EM_JS(void, page_end, (int status, const char* report),
      { globalThis.expressPage.end(status, UTF8ToString(report)); });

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
    void end(int status, const std::string& report) override { page_end(status, report.c_str()); }
};

PageElements elements;
std::unique_ptr<page::TestWindow> frm4;

} // namespace

// The page's events. Each answers whether the run goes on.
extern "C" {

// «Перейти к тесту»: the test window is loaded, once, and the test begins.
EMSCRIPTEN_KEEPALIVE int express_start()
{
    if (frm4)
        return 0;
    frm4 = std::make_unique<page::TestWindow>(elements);
    return frm4->load();
}

EMSCRIPTEN_KEEPALIVE int express_choose(int score)
{
    return frm4 && frm4->choose(score);
}

EMSCRIPTEN_KEEPALIVE int express_confirm()
{
    return frm4 && frm4->confirm();
}
}
