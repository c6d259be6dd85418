// The find box and the list, under Wine: the first name that begins with what is typed,
// a paste as long as the longest name, and where the match scrolls to.
#include "windowfixture.h"

TEST_CASE("typing in the find box selects the first name that begins with it")
{
    for (const cases::FindCase &row : cases::findCases) {
        INFO(row.what);
        WindowFixture f(cases::findCatalogue);
        f.showAndActivate();
        f.type(wide(row.typed));
        if (!row.pasted.empty()) {
            setClipboardText(wide(row.pasted));
            f.key('V', Control);
        }
        for (int i = 0; i < row.backspaces; ++i)
            f.key(VK_BACK);
        CHECK(f.selectedRow() == (row.selected < 0 ? LB_ERR : row.selected));
    }
}

TEST_CASE("the find box takes a paste up to the longest name and one more, and the match scrolls into view")
{
    std::string catalogue;
    for (int i = 1; i <= 1500; ++i)
        catalogue += "FUNCTION long F" + std::to_string(i) + "x()\r\n";
    WindowFixture f(catalogue);
    f.showAndActivate();
    f.type(L"f1499");
    CHECK(f.selectedRow() == 1498);
    const LRESULT top = SendMessageW(f.list, LB_GETTOPINDEX, 0, 0);
    RECT client{};
    GetClientRect(f.list, &client);
    const LRESULT rowHeight = SendMessageW(f.list, LB_GETITEMHEIGHT, 0, 0);
    CHECK(top <= 1498);
    CHECK(1498 < top + client.bottom / rowHeight + 1);

    const std::wstring pasted(100000, L'x');
    setClipboardText(pasted);
    f.key('V', Control);
    // Cut to one more than the longest name, which a longer text could not match either.
    const std::size_t limit = std::wstring_view(L"F1500x").size() + 1;
    CHECK(SendMessageW(f.find, EM_GETLIMITTEXT, 0, 0) == LRESULT(limit));
    CHECK(WindowFixture::text(f.find) == (L"f1499" + pasted).substr(0, limit));
    CHECK(f.selectedRow() == 1498);
}

TEST_CASE("a match out of view becomes the list's top row; one in view leaves the list as it is")
{
    WindowFixture f(cases::scrollCatalogue);
    f.showAndActivate();
    RECT client{};
    GetClientRect(f.list, &client);
    const int wholeRows = client.bottom / int(SendMessageW(f.list, LB_GETITEMHEIGHT, 0, 0));
    REQUIRE(wholeRows >= 2);
    for (const cases::ScrollCase &c : cases::scrollCases) {
        INFO(c.what);
        SetWindowTextW(f.find, wide(c.findText).c_str());
        pump(f.window.get());
        CHECK(f.selectedRow() == c.selected);
        const int top = int(SendMessageW(f.list, LB_GETTOPINDEX, 0, 0));
        if (c.top == cases::AsFarAsItGoes)
            CHECK(top == f.count() - wholeRows);
        else
            CHECK(top == c.top);
    }
}

