#include "simplify/SimpArray.h"

#include <cstdint>
#include <gtest/gtest.h>

// The array takes its storage from the heap, from small pages or from large pages by size, and
// counts on fresh pages being zero: growing through every kind must keep what was written,
// make new elements zero and copy whole.
TEST(SimpArray, KeepsAndZeroesElementsAcrossEveryKindOfBlock) {
    struct Wide {
        uint64_t a, b, c;
    };
    SimpArray<Wide> grown;
    // 24-byte elements: 1,000 on the heap, 30,000 on small pages, 60,000 just past 1 MB, 200,000
    // on large pages with an unused tail.
    size_t written = 0;
    for (const size_t size : {size_t(1000), size_t(30000), size_t(60000), size_t(200000)}) {
        grown.resize(size);
        for (size_t i = written; i < size; ++i)
            ASSERT_TRUE(grown[i].a == 0 && grown[i].b == 0 && grown[i].c == 0)
                << "element " << i << " of " << size;
        for (size_t i = 0; i < written; ++i)
            ASSERT_EQ(i, grown[i].a) << "element " << i << " of " << size;
        for (size_t i = written; i < size; ++i)
            grown[i] = {i, ~i, i * 3};
        written = size;
    }
    // A copy taken into a block that held other values: every element, none left over.
    SimpArray<Wide> copy;
    copy.resize(150000);
    copy.fill({7, 7, 7});
    copy = grown;
    ASSERT_EQ(grown.size(), copy.size());
    for (size_t i = 0; i < copy.size(); ++i)
        ASSERT_TRUE(copy[i].a == i && copy[i].b == ~i && copy[i].c == i * 3) << "element " << i;
    // Shrunk and grown again within the block: the elements given back come back zero.
    copy.resize(10);
    copy.resize(120000);
    for (size_t i = 10; i < copy.size(); i += 997)
        ASSERT_EQ(0u, copy[i].a | copy[i].b | copy[i].c) << "element " << i;
}
