// The one Latin-1 <-> UTF-8 conversion of store text.
#include <gtest/gtest.h>

#include "store/textutil.h"

using namespace zyr;

TEST(Latin1, RoundTripsEveryByteAndMarksWhatLatin1CannotHold) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string utf8 = latin1ToUtf8(all);
    EXPECT_EQ(utf8.size(), 127u + 2 * 128u);
    EXPECT_EQ(utf8ToLatin1(utf8), all);
    EXPECT_EQ(latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
    struct Case {
        const char* utf8;
        const char* latin1;
    } cases[] = {
        {"\xE2\x82\xAC 5", "? 5"},   // the euro sign is not Latin-1
        {"\xF0\x9F\x93\xBB!", "?!"}, // nor a four-byte character
        {"a\xC3", "a?"},             // cut-off sequence
        {"\x80x", "?x"},             // stray continuation byte
        {"\xC5\x81", "?"},           // two bytes, but beyond U+00FF
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
}
