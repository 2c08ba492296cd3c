/*
 * Checks how a service address becomes its home-page address and which addresses may be opened. A
 * kit::WebPageRecorder in scope collects each address that OpenWebPage passes on, and its result
 * field sets what that start returns.
 */
#include "kit/WebPage.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPageTest, ServiceHomePageAppendsThePagePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"bbs.example.org", "http://bbs.example.org/public/default.htm"},
        {"https://bbs.example.org/", "https://bbs.example.org/public/default.htm"},
        {"  http://bbs.example.org:8080  ", "http://bbs.example.org:8080/public/default.htm"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [service, page] : cases)
        EXPECT_EQ(kit::ServiceHomePage(service), page) << service;
}

TEST(WebPageTest, OnlyHttpAddressesAreOpened) {
    kit::WebPageRecorder recorder;
    const char* refused[] = {"",
                             "not an address",
                             "file:///bin/sh",
                             "/usr/bin/firefox",
                             "javascript:alert(1)",
                             "ftp://example.org/",
                             "http://",
                             "firefox.exe http://example.org"};
    for (const char* url : refused)
        EXPECT_FALSE(kit::OpenWebPage(url)) << url;
    EXPECT_TRUE(recorder.opened.empty());

    EXPECT_TRUE(kit::OpenWebPage("http://bbs.example.org/public/default.htm"));
    // The scheme test ignores case; both addresses are passed on.
    EXPECT_TRUE(kit::OpenWebPage("HTTPS://bbs.example.org/"));
    ASSERT_EQ(recorder.opened.size(), 2u);
    EXPECT_EQ(recorder.opened[0], "http://bbs.example.org/public/default.htm");
}

TEST(WebPageTest, AFailedStartIsReportedToTheCaller) {
    kit::WebPageRecorder recorder;
    recorder.result = false;
    EXPECT_FALSE(kit::OpenWebPage("http://bbs.example.org/"));
    // The refused start is still recorded once, so the failure comes from the start and not from
    // the address check.
    EXPECT_EQ(recorder.opened.size(), 1u);
}

} // namespace
