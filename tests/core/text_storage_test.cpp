// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Hex;

// A text of `size` bytes, all different from their neighbours, none zero.
std::string BytesOfLength(std::size_t size)
{
    // Odd positions get 0xB0 + i % 64, which stays within 0xB0 to 0xEF. Even positions get
    // letters. So neighbours always differ and no byte is zero; for example, size 3 gives 'a',
    // 0xB1, 'c'.
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(i % 2 ? 0xB0 + i % 64 : 'a' + i % 26));
    return bytes;
}

// Texts are stored inline below 16 bytes and on the heap from 16 on; every special member
// and the operations must give the same bytes on either side of that line.
const std::vector<std::size_t> kLengths = {0, 1, 2, 14, 15, 16, 17, 40};

// Checks every storage rule at once: the bytes, a zero at data()[size], heap bytes present exactly
// from 16 bytes on, and the block contents.
void ExpectWellFormed(const GbkText& text, const std::string& bytes)
{
    EXPECT_EQ(Hex(text.bytes()), Hex(bytes));
    EXPECT_EQ(text.data()[bytes.size()], '\0') << "terminating zero";
    EXPECT_EQ(text.heapBytes() == nullptr, bytes.size() < 16) << bytes.size() << " bytes";
    // A short text's block is its bytes and then zeros; a long one's is all zeros.
    std::string block(text.block().data(), 16);
    std::string expected = bytes.size() < 16 ? bytes : std::string();
    expected.resize(16, '\0');
    EXPECT_EQ(Hex(block), Hex(expected));
}

// Every pair of lengths runs, 64 in all, so each assignment goes inline over inline, inline over
// heap, heap over inline and heap over heap. Copy assignment, move assignment, move construction
// and copy construction are each checked on both the result and the source.
TEST(GbkTextStorageTest, CopiesAndMovesOnBothSidesOfTheInlineLimit)
{
    for (const std::size_t from : kLengths) {
        for (const std::size_t to : kLengths) {
            SCOPED_TRACE(::testing::Message() << from << " bytes over " << to << " bytes");
            const std::string source = BytesOfLength(from);
            const std::string target = BytesOfLength(to);

            GbkText copied(target);
            copied = GbkText(source);
            ExpectWellFormed(copied, source);

            const GbkText original(source);
            GbkText assigned(target);
            assigned = original;
            ExpectWellFormed(assigned, source);
            ExpectWellFormed(original, source);

            GbkText moving(source);
            GbkText moved(target);
            moved = std::move(moving);
            ExpectWellFormed(moved, source);
            // A moved-from text must be left as the empty text, inline, with an all-zero block. It
            // must not keep any pointer to the storage it gave away.
            ExpectWellFormed(moving, ""); // NOLINT(bugprone-use-after-move): the rule under test

            GbkText constructed(std::move(moved));
            ExpectWellFormed(constructed, source);
            ExpectWellFormed(moved, ""); // NOLINT(bugprone-use-after-move)
            const GbkText copy(constructed);
            ExpectWellFormed(copy, source);
        }
    }
}

// A zero follows every byte and GbkText drops it, so the kept length is half the input. For
// example, 32 input bytes keep 16 and must land on the heap, because the limit applies to the kept
// bytes.
TEST(GbkTextStorageTest, ZeroBytesAreDroppedOnBothSidesOfTheInlineLimit)
{
    for (const std::size_t size : kLengths) {
        const std::string bytes = BytesOfLength(size);
        std::string withZeros;
        for (const char byte : bytes)
            withZeros += std::string(1, byte) + '\0';
        ExpectWellFormed(GbkText(withZeros), bytes);
    }
}

// `text` is both the moved-in head and a later part. The join reuses the head's storage, so the
// part must still read its bytes even when the result grows past the limit. For example, 8 bytes
// become 17.
TEST(GbkTextStorageTest, GrowingAcrossTheInlineLimitKeepsSelfReferences)
{
    for (const std::size_t size : kLengths) {
        const std::string bytes = BytesOfLength(size);
        GbkText text(bytes);
        text = JoinTexts(std::move(text), text, GbkText("x"));
        ExpectWellFormed(text, bytes + bytes + "x");
    }
}

// What a function hands back from the view it was given, as from a std::string_view.
std::string_view BytesOf(GbkView view)
{
    return view.bytes();
}

const char* DataOf(GbkView view)
{
    return view.data();
}

// For every length, the bytes and data pointer handed back through a vanished view must be the
// text's own storage, with the terminating zero after them.
TEST(GbkViewTest, BytesStayValidAsLongAsTheTextAfterTheViewIsGone)
{
    for (const std::size_t size : kLengths) {
        SCOPED_TRACE(::testing::Message() << size << " bytes");
        const std::string bytes = BytesOfLength(size);
        const GbkText text(bytes);
        const std::string_view handedBack = BytesOf(text);
        const char* data = DataOf(text);
        // The view that handed them out is gone: they must be the text's own bytes.
        EXPECT_EQ(handedBack.data(), text.data());
        EXPECT_EQ(data, text.data());
        EXPECT_EQ(Hex(handedBack), Hex(bytes));
        EXPECT_EQ(data[size], '\0');

        // The view assigned inside the inner block outlives its source view. It must still point
        // into the text and report the text's length.
        GbkView copied;
        {
            const GbkView view = text;
            copied = view;
        }
        EXPECT_EQ(copied.data(), text.data());
        EXPECT_EQ(TextLength(copied), static_cast<int32_t>(size));
    }
}

// A constexpr view built from a literal, and a default view, must both hand out a readable
// terminating zero. The default view gives "" rather than a null pointer.
TEST(GbkViewTest, ConstantAndEmptyViewsHandOutTerminatedBytes)
{
    static constexpr GbkView kConstant("ab");
    EXPECT_EQ(BytesOf(kConstant), "ab");
    EXPECT_EQ(DataOf(kConstant)[2], '\0');
    EXPECT_EQ(BytesOf(GbkView()), "");
    EXPECT_EQ(DataOf(GbkView())[0], '\0');
}

// Every start from 1 to size is tried with several lengths. substr clamps a length that runs past
// the end, just as TextMid must. Each result's storage follows its own length: for example, a
// 16-byte piece of a 40-byte text must be on the heap.
TEST(TextMidTest, PiecesOnBothSidesOfTheInlineLimit)
{
    for (const std::size_t size : kLengths) {
        const std::string bytes = BytesOfLength(size);
        const GbkText text(bytes);
        for (std::size_t start = 1; start <= size; ++start) {
            for (const int32_t length : {1, 2, 3, 15, 16, 100}) {
                const std::string expected =
                    bytes.substr(start - 1, static_cast<std::size_t>(length));
                ExpectWellFormed(TextMid(text, static_cast<int32_t>(start), length), expected);
            }
        }
    }
}

// Each length appears both plain and with its middle byte set to 0xFF. Every pair is compared, so
// texts stored inline are compared with texts on the heap in both orders.
TEST(CompareTextTest, ShortAgainstLongAgreesWithByteOrder)
{
    std::vector<std::string> texts;
    for (const std::size_t size : kLengths) {
        texts.push_back(BytesOfLength(size));
        std::string changed = BytesOfLength(size);
        if (!changed.empty())
            changed[changed.size() / 2] = '\xFF';
        texts.push_back(changed);
    }
    for (const std::string& left : texts) {
        for (const std::string& right : texts) {
            // std::string_view's compare uses char_traits<char>, which orders bytes unsigned.
            const int order = std::string_view(left).compare(right);
            EXPECT_EQ(CompareText(GbkText(left), GbkText(right)), (order > 0) - (order < 0))
                << Hex(left) << " against " << Hex(right);
        }
    }
}

// Eight elements are appended, including ones of 16, 17 and 40 bytes. The list is then copied,
// copy-assigned over a four-element list, move-constructed and move-assigned over another list.
// Every result must keep the elements in order, and the moved-from list must count zero.
TEST(TextArrayTest, ElementsPastTheSecondAndLongOnesSurviveCopiesAndMoves)
{
    std::vector<std::string> expected;
    TextArray list;
    for (const std::size_t size : kLengths) {
        expected.push_back(BytesOfLength(size));
        list.append(GbkText(expected.back()));
    }
    const auto elements = [](const TextArray& array) {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= array.count(); ++i)
            out.emplace_back(array.at(i).bytes());
        return out;
    };
    const TextArray copy = list;
    EXPECT_EQ(elements(copy), expected);

    TextArray assigned = SplitText(GbkText("a,b,c,d"), GbkText(","));
    assigned = copy;
    EXPECT_EQ(elements(assigned), expected);

    TextArray moved = std::move(list);
    EXPECT_EQ(elements(moved), expected);
    EXPECT_EQ(list.count(), 0); // NOLINT(bugprone-use-after-move): the rule under test

    TextArray replaced = SplitText(GbkText("a,b,c,d"), GbkText(","));
    replaced = std::move(moved);
    EXPECT_EQ(elements(replaced), expected);
    EXPECT_EQ(elements(copy), expected);
}

} // namespace
} // namespace pelmora
