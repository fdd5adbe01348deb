// Change notification between channels, channel lists and their listeners,
// including listeners and channels that die while registered, and the
// channel list's bulk operations.
#include "channels/Channels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct TListener : TObject
{
    std::vector<std::pair<TObject *, TChangedFlag>> Calls;
    std::function<void(TObject *, TChangedFlag)> Then;
    void Listen(TChannel &Channel)
    {
        Channel.SetListener(this, [this](TObject *Sender, TChangedFlag Kind) {
            Calls.emplace_back(Sender, Kind);
            if (Then)
                Then(Sender, Kind);
        });
    }
};

std::vector<TChangedFlag> Kinds(const std::vector<std::pair<TObject *, TChangedFlag>> &Calls)
{
    std::vector<TChangedFlag> kinds;
    for (const auto &call : Calls)
        kinds.push_back(call.second);
    return kinds;
}

} // namespace

TEST(ChangeNotification, ListenersRunLastRegisteredFirstThenOnChange)
{
    TChannel c;
    std::vector<int> order;
    TObject a, b;
    c.SetListener(&a, [&](TObject *, TChangedFlag) { order.push_back(1); });
    c.SetListener(&b, [&](TObject *, TChangedFlag) { order.push_back(2); });
    c.OnChange = [&](TObject *, TChangedFlag) { order.push_back(3); };
    c.SetValueAt(0, 1);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));

    // One entry per key: registering again replaces the handler.
    c.SetListener(&a, [&](TObject *, TChangedFlag) { order.push_back(4); });
    EXPECT_EQ(c.ListenerCount(), 2);
    order.clear();
    c.SetValueAt(1, 1);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3}));

    // An empty handler unregisters; an empty handler for an unknown key adds nothing.
    c.SetListener(&a, nullptr);
    TObject unknown;
    c.SetListener(&unknown, nullptr);
    EXPECT_EQ(c.ListenerCount(), 1);
    EXPECT_FALSE(c.HasListener(&a));
    EXPECT_TRUE(c.HasListener(&b));
}

TEST(ChangeNotification, DestroyedChannelTellsEveryListenerOnce)
{
    TListener a, b;
    auto c = std::make_unique<TChannel>();
    a.Listen(*c);
    b.Listen(*c);
    TObject *sender = c.get();
    // A listener that still stores a value on hearing the end: nothing more
    // is announced, neither to listeners nor to OnChange.
    bool onChange = false;
    c->OnChange = [&](TObject *, TChangedFlag) { onChange = true; };
    TChannel *dying = c.get();
    b.Then = [dying](TObject *, TChangedFlag) { dying->SetValueAt(0, 1); };
    c.reset();
    EXPECT_FALSE(onChange);
    ASSERT_EQ(a.Calls.size(), 1u);
    EXPECT_EQ(a.Calls[0], std::make_pair(sender, chgDestroyed));
    ASSERT_EQ(b.Calls.size(), 1u);
    EXPECT_EQ(b.Calls[0].second, chgDestroyed);
    // The listeners are free to die afterwards without touching the channel.
}

TEST(ChangeNotification, ListenerDestroyedWhileRegisteredIsForgotten)
{
    TChannel c;
    auto gone = std::make_unique<TListener>();
    gone->Listen(c);
    TListener stays;
    stays.Listen(c);
    gone.reset();
    EXPECT_EQ(c.ListenerCount(), 1);
    c.SetValueAt(0, 1); // would call a dead listener otherwise
    EXPECT_EQ(Kinds(stays.Calls), std::vector<TChangedFlag>{chgAppended});
}

TEST(ChangeNotification, HandlersMayChangeTheListWhileTheyRun)
{
    TChannel c;
    TListener first, second, late;
    first.Listen(c);
    second.Listen(c);
    // second runs before first; it unregisters first and registers late.
    second.Then = [&](TObject *, TChangedFlag) {
        c.SetListener(&first, nullptr);
        late.Listen(c);
    };
    c.SetValueAt(0, 1);
    EXPECT_TRUE(first.Calls.empty());
    EXPECT_TRUE(late.Calls.empty()); // registered during the change: next time
    second.Then = nullptr;
    c.SetValueAt(1, 1);
    EXPECT_EQ(late.Calls.size(), 1u);
    EXPECT_EQ(second.Calls.size(), 2u);

    // A handler that unregisters itself and is destroyed by it.
    auto self = std::make_unique<TListener>();
    self->Listen(c);
    self->Then = [&](TObject *, TChangedFlag) { self.reset(); };
    c.SetValueAt(2, 1);
    EXPECT_EQ(self, nullptr);
    c.SetValueAt(3, 1);
    EXPECT_EQ(c.ListenerCount(), 2);
}

TEST(ChangeNotification, HandlerMayDestroyTheChannel)
{
    auto c = std::make_unique<TChannel>();
    TListener killer, other;
    other.Listen(*c);
    killer.Listen(*c);
    bool onChange = false;
    c->OnChange = [&](TObject *, TChangedFlag) { onChange = true; };
    killer.Then = [&](TObject *, TChangedFlag Kind) {
        if (Kind == chgAppended)
            c.reset();
    };
    c->SetValueAt(0, 1);
    EXPECT_EQ(c, nullptr);
    EXPECT_FALSE(onChange);
    // other heard of the destruction and of nothing else afterwards.
    EXPECT_EQ(Kinds(other.Calls), std::vector<TChangedFlag>{chgDestroyed});
}

TEST(ChangeNotification, ThrowingListenerLeavesTheChannelUsable)
{
    auto c = std::make_unique<TChannel>();
    TListener thrower, other;
    other.Listen(*c);
    thrower.Listen(*c);
    thrower.Then = [](TObject *, TChangedFlag) { throw EListIndexError(QStringLiteral("hole")); };
    EXPECT_THROW(c->SetValueAt(0, 1), EListIndexError);
    EXPECT_EQ(c->ValueAt(0), 1); // stored before the notification
    thrower.Then = nullptr;
    c->SetValueAt(1, 1);
    EXPECT_EQ(Kinds(other.Calls), std::vector<TChangedFlag>{chgAppended});
    // Throwing from the destruction notice does not stop the others hearing it.
    thrower.Then = [](TObject *, TChangedFlag) { throw EListIndexError(QStringLiteral("hole")); };
    c.reset();
    EXPECT_EQ(other.Calls.back().second, chgDestroyed);
}

TEST(ChangeNotification, SetterSpreeInsideUpdateIsHeldBack)
{
    TChannel c;
    TListener l;
    l.Listen(c);
    c.BeginUpdate();
    c.SetSymbol(QStringLiteral("x"));
    c.SetValue(3);
    c.SetValueAt(0, 1);
    EXPECT_TRUE(l.Calls.empty());
    c.EndUpdate(chgFormat);
    EXPECT_EQ(Kinds(l.Calls), std::vector<TChangedFlag>{chgFormat});
}

// --- The channel list ---

namespace {

struct TListFixture : ::testing::Test
{
    // Declared first so that it outlives the channels, which report their end
    // through the list.
    std::vector<TChangedFlag> Kinds;
    TChannels List{false};
    TChannel A, B;
    void SetUp() override
    {
        List.OnChange = [this](TObject *Sender, TChangedFlag Kind) {
            EXPECT_EQ(Sender, static_cast<TObject *>(&List));
            Kinds.push_back(Kind);
        };
        List.Add(&A);
        List.Add(&B);
        Kinds.clear();
    }
};

} // namespace

TEST_F(TListFixture, ForwardsEveryKindOfItsChannels)
{
    A.SetMin(-1);
    A.SetSymbol(QStringLiteral("a"));
    A.SetValueAt(0, 1);
    A.SetValueAt(0, 2);
    B.SetValue(1);
    B.BeginUpdate();
    B.EndUpdate(chgSilent);
    EXPECT_EQ(Kinds, (std::vector<TChangedFlag>{chgFormat, chgText, chgAppended, chgValues, chgLiveValue}));
}

TEST_F(TListFixture, DestroyedChannelLeavesTheList)
{
    auto c = std::make_unique<TChannel>();
    List.Add(c.get());
    Kinds.clear();
    c.reset();
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(List.IndexOf(&B), 1);
    EXPECT_EQ(Kinds, std::vector<TChangedFlag>{chgFormat});
}

TEST_F(TListFixture, ReplacedOrRemovedChannelIsNoLongerHeard)
{
    TChannel c;
    List.SetChannel(0, &c);
    EXPECT_EQ(Kinds, std::vector<TChangedFlag>{chgFormat});
    EXPECT_FALSE(A.HasListener(&List));
    EXPECT_TRUE(c.HasListener(&List));
    Kinds.clear();
    A.SetValueAt(0, 1);
    EXPECT_TRUE(Kinds.empty());
    List.SetChannel(0, nullptr); // removes the slot
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Channel(0), &B);
    EXPECT_FALSE(c.HasListener(&List));
    List.BeginUpdate();
    Kinds.clear();
    List.Delete(0); // the generic removal leaves the channel as free as SetChannel does
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(B.UpdateCount(), 0);
    EXPECT_FALSE(B.HasListener(&List));
    EXPECT_EQ(Kinds, std::vector<TChangedFlag>{chgFormat});
    List.EndUpdate(chgSilent);
    List.Add(&B);
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_FALSE(B.HasListener(&List));
}

TEST_F(TListFixture, UpdateCountTravelsWithTheChannels)
{
    List.BeginUpdate();
    EXPECT_EQ(A.UpdateCount(), 1);
    TChannel late;
    List.Add(&late); // joins the open update
    EXPECT_EQ(late.UpdateCount(), 1);
    A.SetValueAt(0, 1);
    late.SetValueAt(0, 1);
    Kinds.clear();
    List.SetChannel(0, nullptr); // A leaves and gets its count back
    EXPECT_EQ(A.UpdateCount(), 0);
    Kinds.clear();
    List.EndUpdate(chgValues);
    EXPECT_EQ(late.UpdateCount(), 0);
    EXPECT_EQ(Kinds, (std::vector<TChangedFlag>{chgValues, chgValues}));
    Kinds.clear();
    List.EndUpdate(chgValues); // no open update: nothing
    EXPECT_TRUE(Kinds.empty());
    List.SetChannel(List.IndexOf(&late), nullptr);
}

TEST_F(TListFixture, DestroyedListReleasesItsChannels)
{
    auto list = std::make_unique<TChannels>(false);
    TChannel c;
    list->Add(&c);
    list->BeginUpdate();
    list.reset();
    EXPECT_EQ(c.UpdateCount(), 0);
    EXPECT_EQ(c.ListenerCount(), 0);
    c.SetValueAt(0, 1); // nobody left to call
}

TEST_F(TListFixture, BulkOperations)
{
    A.SetValueAt(4, 1);
    B.SetValueAt(9, 1);
    EXPECT_EQ(List.MaxCount(), 10);
    EXPECT_EQ(TChannels(false).MaxCount(), 0);

    List.ShiftAll(2);
    EXPECT_EQ(A.ValueAt(6), 1);
    EXPECT_EQ(B.Count(), 12);

    List.SetModified(false);
    EXPECT_FALSE(List.AnyModified());
    B.SetValue(1); // the live value does not count
    EXPECT_FALSE(List.AnyModified());
    B.SetValueAt(0, 1);
    EXPECT_TRUE(List.AnyModified());

    Kinds.clear();
    List.ClearAllValues();
    EXPECT_EQ(List.MaxCount(), 0);
    EXPECT_EQ(Kinds, (std::vector<TChangedFlag>{chgValues, chgValues}));

    TChannel c[7];
    for (TChannel &channel : c)
        List.Add(&channel);
    List.SetDefaultColors();
    EXPECT_EQ(List.Channel(0)->Color(), QColor(0, 0, 0));
    EXPECT_EQ(List.Channel(1)->Color(), QColor(255, 0, 0));
    EXPECT_EQ(List.Channel(2)->Color(), QColor(0, 0, 255));
    EXPECT_EQ(List.Channel(7)->Color(), QColor(128, 0, 0));
    EXPECT_EQ(List.Channel(8)->Color(), QColor(0, 0, 0));
    List.Clear();
}

TEST(ChannelList, OwningListFreesWhatItRemoves)
{
    int destroyed = 0;
    TObject counter;
    auto track = [&](TChannel *c) {
        c->SetListener(&counter, [&](TObject *, TChangedFlag Kind) {
            if (Kind == chgDestroyed)
                ++destroyed;
        });
        return c;
    };
    {
        TChannels list(true);
        list.Add(track(new TChannel));
        list.Add(track(new TChannel));
        list.Add(track(new TChannel));
        list.SetChannel(0, track(new TChannel)); // the old one is freed
        EXPECT_EQ(destroyed, 1);
        list.SetChannel(1, nullptr);
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(list.Count(), 2);
    }
    EXPECT_EQ(destroyed, 4);

    // A channel that also has a QObject owner may die first: the list forgets it.
    QObject owner;
    TChannels list(true);
    list.Add(new TChannel(&owner));
    list.Add(new TChannel);
    delete owner.findChild<TChannel *>();
    EXPECT_EQ(list.Count(), 1);
}
