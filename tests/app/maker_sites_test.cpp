// Which addresses of the in-app web view stay inside the app, and what store pages become.

#include <gtest/gtest.h>

#include "crossCell/makerSites.h"

namespace {

constexpr const char* maker = "pellowin.com";
constexpr const char* parent = "pellowin-family.example";

TEST(MakerSites, OnlyTheMakersOwnHostsOverTheWebStayInside) {
    for (const char* inside : {
             "http://pellowin.com/",
             "https://pellowin.com",
             "https://www.pellowin.com/apps/farm",
             "https://a.b.pellowin.com/x?y=1#z",
             "https://pellowin-family.example/about",
             "https://shop.pellowin-family.example/",
             "https://parent:secret@www.pellowin.com/",
             "http://www.pellowin.com:8080/page",
             "HTTPS://WWW.PELLOWIN.COM/Apps",
             "https://www.pellowin.com./",
         })
        EXPECT_TRUE(makerSites::staysInside(inside, maker, parent)) << inside;

    for (const char* outside : {
             "https://pellowin.com.attacker.example/",
             "https://notpellowin.com/",
             "https://pellowin.co/",
             "https://www.example.org/?next=https://pellowin.com/",
             "https://www.example.org/pellowin.com",
             "https://pellowin.com@attacker.example/",
             "https://attacker.example\\@pellowin.com/",
             "ftp://pellowin.com/file",
             "file:///etc/passwd",
             "javascript:location='https://pellowin.com'",
             "market://details?id=com.pellowin.farm",
             "http:///nohost",
             "http://",
             "",
             "pellowin.com",
         })
        EXPECT_FALSE(makerSites::staysInside(outside, maker, parent)) << outside;
}

TEST(MakerSites, AnEmptyDomainSettingAdmitsNothing) {
    EXPECT_FALSE(makerSites::staysInside("https://example.org/", "", ""));
    EXPECT_TRUE(makerSites::staysInside("https://www.pellowin.com/", "", maker));
}

TEST(MakerSites, StorePagesBecomeTheStoreAppsAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://play.google.com/store/apps/details?id=com.pellowin.farm", "market://details?id=com.pellowin.farm"},
        {"https://play.google.com/store/apps/details?hl=en&id=com.pellowin.farm",
         "market://details?id=com.pellowin.farm"},
        {"http://www.amazon.com/Farm-Friends/dp/B00FARM123/ref=sr_1", "amzn://apps/android?asin=B00FARM123"},
        {"http://www.amazon.com/dp/B00FARM123", "amzn://apps/android?asin=B00FARM123"},
        // Without a package or a product: the store's page stays what it is.
        {"https://play.google.com/store/apps/developer?name=Pellowin",
         "https://play.google.com/store/apps/developer?name=Pellowin"},
        {"https://play.google.com/store/apps/details?id=", "https://play.google.com/store/apps/details?id="},
        {"http://www.amazon.com/gp/help", "http://www.amazon.com/gp/help"},
        {"http://www.amazon.com/dp//x", "http://www.amazon.com/dp//x"},
    };
    for (auto [page, app] : cases) {
        const auto got = makerSites::storeAppAddress(page);
        ASSERT_TRUE(got) << page;
        EXPECT_EQ(*got, app) << page;
    }
    // Not the store addresses the panel knows: plain pages.
    for (const char* page : {"http://play.google.com/store/apps/details?id=x", "https://www.amazon.com/dp/B00X",
                             "https://www.pellowin.com/?id=x"})
        EXPECT_FALSE(makerSites::storeAppAddress(page)) << page;
}

}  // namespace
