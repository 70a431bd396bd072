// The world document: its parts made on first use and gone with it, the parts before its own
// members, and the one accessor to the current document.
#include "scene/Document.h"

#include "math/AppError.h"
#include "scene/MultipleSelection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the parts saw as they went, in order.
std::vector<std::string>& Goings() {
    static std::vector<std::string> goings;
    return goings;
}

// A part that notes its going and whether the document's selection was still there then.
struct Noting {
    std::string name;
    Document* document = nullptr;
    ~Noting() {
        if (!name.empty())
            Goings().push_back(name + (document && document->SelObjects ? "+selection" : ""));
    }
};
struct First : Noting {};
struct Second : Noting {};

// Makes a document current for one test and puts the one before back.
class CurrentDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = CurrentDocument(); }
    void TearDown() override { SetCurrentDocument(before_); }

private:
    Document* before_ = nullptr;
};

TEST(DocumentTest, APartIsMadeOnFirstUseAndIsTheSameThereafter) {
    Document doc;
    int& value = doc.Part<int>();
    EXPECT_EQ(0, value);
    value = 7;
    EXPECT_EQ(&value, &doc.Part<int>());
    EXPECT_EQ(7, doc.Part<int>());
    Document other;
    EXPECT_EQ(0, other.Part<int>()) << "each document has its own parts";
}

TEST(DocumentTest, PartsGoWithTheDocumentTheLastMadeFirstWhileItsMembersStillStand) {
    Goings().clear();
    {
        Document doc;
        doc.SelObjects = std::make_unique<MultipleSelection>();
        for (Noting* part : std::initializer_list<Noting*>{&doc.Part<First>(), &doc.Part<Second>()}) {
            part->name = part == &doc.Part<First>() ? "first" : "second";
            part->document = &doc;
        }
        EXPECT_TRUE(Goings().empty());
    }
    EXPECT_EQ((std::vector<std::string>{"second+selection", "first+selection"}), Goings());
}

TEST_F(CurrentDocumentTest, TheCurrentDocumentIsTheOneItsOwnerSet) {
    Document a;
    Document b;
    SetCurrentDocument(&a);
    EXPECT_EQ(&a, &Doc());
    EXPECT_EQ(&a, SetCurrentDocument(&b));
    EXPECT_EQ(&b, &Doc());
    EXPECT_EQ(&b, CurrentDocument());
}

TEST_F(CurrentDocumentTest, WithoutADocumentReachingItIsAnError) {
    SetCurrentDocument(nullptr);
    EXPECT_EQ(nullptr, CurrentDocument());
    EXPECT_THROW(Doc(), AppError);
}

TEST(DocumentTest, ANewDocumentHoldsNothingOfAWorld) {
    Document doc;
    EXPECT_EQ(0, doc.SelectedEntityType);
    EXPECT_EQ(0, doc.SelectedEntity);
    EXPECT_EQ(0, doc.RootGroup);
    EXPECT_EQ(0, doc.NumOfSelPols);
    EXPECT_EQ(0, doc.AddedWorldGrp);
    EXPECT_TRUE(doc.CurrentWorldFile.isEmpty());
    EXPECT_EQ(nullptr, doc.SelObjects);
    EXPECT_EQ(MaxSelPols, doc.SelPolsArray.Limit());
}

} // namespace
