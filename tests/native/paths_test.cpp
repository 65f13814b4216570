// The path helpers.
#include <gtest/gtest.h>

#include "paths.h"

namespace {

TEST(Paths, TitleFolderAndTrailingSeparator) {
    struct Case { const char* path; const char* title; const char* folder; const char* stripped; };
    const Case cases[] = {
        {"C:\\dir\\a.ini", "a.ini", "C:\\dir", "C:\\dir\\a.ini"}, {"C:\\a.ini", "a.ini", "C:", "C:\\a.ini"},
        {"a.ini", "a.ini", "a.ini", "a.ini"}, {"\\a.ini", "a.ini", "\\a.ini", "\\a.ini"},
        {"C:\\dir\\", "", "C:\\dir", "C:\\dir"}, {"", "", "", ""}, {"C:/x/", "C:/x/", "C:/x/", "C:/x"},
        {"C:\\a b\\c d.inf", "c d.inf", "C:\\a b", "C:\\a b\\c d.inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vp::FileTitle(c.path), c.title);
        EXPECT_EQ(vp::FolderOfPath(c.path), c.folder);
        EXPECT_EQ(vp::StripTrailingSeparator(c.path), c.stripped);
    }
}

}  // namespace
