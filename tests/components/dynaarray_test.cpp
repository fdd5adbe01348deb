// The generic object list: slot semantics of SetItem, events, ownership.
#include "channels/DynaArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TItem : TObject
{
    TItem(std::string Name, std::vector<std::string> *Freed) : FName(std::move(Name)), FFreed(Freed) {}
    ~TItem() override { FFreed->push_back(FName); }
    std::string FName;
    std::vector<std::string> *FFreed;
};

struct TDynaArrayTest : ::testing::TestWithParam<bool>
{
    std::vector<std::string> Freed, Events;
    std::vector<std::unique_ptr<TItem>> Keep; // the items a non-owning list leaves alone
    std::unique_ptr<TDynaArray<TItem>> List;

    void SetUp() override
    {
        List = std::make_unique<TDynaArray<TItem>>(GetParam());
        List->OnInsert = [this](TItem *Item) { Events.push_back("+" + Item->FName); };
        List->OnDelete = [this](TItem *Item) { Events.push_back("-" + Item->FName); };
    }
    TItem *Make(const std::string &Name)
    {
        auto *item = new TItem(Name, &Freed);
        if (!GetParam())
            Keep.emplace_back(item);
        return item;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (TItem *item : *List)
            names.push_back(item ? item->FName : "-");
        return names;
    }
    // What an owning list freed; a non-owning one frees nothing.
    std::vector<std::string> ExpectFreed(const std::vector<std::string> &Names) const
    {
        return GetParam() ? Names : std::vector<std::string>{};
    }
};

using Strings = std::vector<std::string>;

} // namespace

TEST_P(TDynaArrayTest, SetItemReplacesAppendsAndRemoves)
{
    TItem *a = Make("a");
    List->SetItem(0, a);
    List->SetItem(5, Make("b")); // beyond the end: appended, not at 5
    EXPECT_EQ(Names(), (Strings{"a", "b"}));
    List->SetItem(0, a); // the same item: nothing happens
    EXPECT_EQ(Events, (Strings{"+a", "+b"}));

    List->SetItem(0, Make("c"));
    EXPECT_EQ(Names(), (Strings{"c", "b"}));
    EXPECT_EQ(Events, (Strings{"+a", "+b", "-a", "+c"}));
    EXPECT_EQ(Freed, ExpectFreed({"a"}));

    List->SetItem(0, nullptr); // removes the slot and closes up
    EXPECT_EQ(Names(), (Strings{"b"}));
    EXPECT_EQ(Events.back(), "-c");
    List->SetItem(7, nullptr); // nothing to remove
    EXPECT_EQ(List->Count(), 1);
    EXPECT_THROW(List->SetItem(-1, List->Items(0)), EListIndexError);
}

TEST_P(TDynaArrayTest, InsertIndexOfAndErrors)
{
    TItem *a = Make("a");
    TItem *b = Make("b");
    List->Insert(0, a);
    List->Insert(0, b);
    List->Insert(2, nullptr);
    EXPECT_EQ(Names(), (Strings{"b", "a", "-"}));
    EXPECT_EQ(List->IndexOf(a), 1);
    EXPECT_EQ(List->IndexOf(nullptr), 2);
    EXPECT_EQ(List->Items(0), b);
    EXPECT_THROW(List->Items(3), EListIndexError);
    EXPECT_THROW(List->Items(-1), EListIndexError);
    EXPECT_THROW(List->Insert(4, a), EListIndexError);
    EXPECT_THROW(List->Delete(3), EListIndexError);
    List->Delete(0);
    EXPECT_EQ(Names(), (Strings{"a", "-"}));
    List->Delete(1); // an empty slot goes as well
    EXPECT_EQ(Names(), (Strings{"a"}));
}

TEST_P(TDynaArrayTest, ClearGoesFromLastToFirst)
{
    List->SetItem(0, Make("a"));
    List->Insert(1, nullptr);
    List->SetItem(2, Make("b"));
    Events.clear();
    List->Clear();
    EXPECT_EQ(List->Count(), 0);
    EXPECT_EQ(Events, (Strings{"-b", "-a"})); // no event for the empty slot
    EXPECT_EQ(Freed, ExpectFreed({"b", "a"}));
}

TEST_P(TDynaArrayTest, DestroyingTheListFreesWithoutEvents)
{
    List->SetItem(0, Make("a"));
    List->SetItem(1, Make("b"));
    Events.clear();
    List.reset();
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Freed, ExpectFreed({"b", "a"}));
}

TEST_P(TDynaArrayTest, AnItemInTwoSlotsIsFreedOnce)
{
    TItem *a = Make("a");
    List->SetItem(0, a);
    List->SetItem(1, a);
    List->Delete(0);
    EXPECT_TRUE(Freed.empty()); // still in slot 0
    List->Clear();
    EXPECT_EQ(Freed, ExpectFreed({"a"}));
}

TEST_P(TDynaArrayTest, UpdateCountNests)
{
    List->BeginUpdate();
    List->BeginUpdate();
    List->EndUpdate();
    EXPECT_EQ(List->UpdateCount(), 1);
    List->EndUpdate();
    List->EndUpdate();
    EXPECT_EQ(List->UpdateCount(), 0);
    EXPECT_EQ(List->OwnsObjects(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(OwningOrNot, TDynaArrayTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Owning" : "NotOwning"; });
