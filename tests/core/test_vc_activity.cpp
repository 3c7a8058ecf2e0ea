// The activity view's counts: one hit per call on a frequency or talkgroup, a short squelch
// gap inside a call counted once, hits older than the hour dropped, most active first.
#include <gtest/gtest.h>

#include "vc/activity.h"

using namespace zyr::vc;

namespace {

ReceiverView heard(const std::string& freq, bool busy = true) {
    ReceiverView v;
    v.busy = busy;
    v.frequencyText = freq;
    return v;
}

ReceiverView talkgroup(const std::string& id, bool valid = true) {
    ReceiverView v = heard("0851.0125");
    v.trunkIdMode = true;
    v.idText = id;
    v.idValid = valid;
    return v;
}

} // namespace

TEST(VcActivity, KeysOfWhatIsHeard) {
    struct Case {
        ReceiverView view;
        const char* key;
    } cases[] = {
        {heard("0154.4300"), "154.4300"}, {heard("0000.0000"), ""}, // no frequency on the display
        {heard(" 154.4300"), "154.4300"},                           // "zero" hides the leading zero
        {heard("SCANNING "), ""},                                   // no frequency text
        {heard("0154.4300", false), ""},                            // squelch closed
        {talkgroup("  1234"), "TG 1234"}, // the talkgroup, not the control channel
        {talkgroup("-----", false), ""},  // no talkgroup active
    };
    for (const auto& c : cases)
        EXPECT_EQ(activityKey(c.view), c.key) << c.view.frequencyText << c.view.idText;
}

TEST(VcActivity, OneHitPerCallAndTheLastHourOnly) {
    Activity a;
    std::int64_t t = 0;
    const auto poll = [&](const ReceiverView& v, std::int64_t step = 100) {
        t += step;
        a.observe(v, t);
    };
    // a call of 3 s with a squelch drop of 0.5 s: one hit
    for (int i = 0; i < 15; ++i)
        poll(heard("0154.4300"));
    for (int i = 0; i < 5; ++i)
        poll(heard("0154.4300", false));
    for (int i = 0; i < 10; ++i)
        poll(heard("0154.4300"));
    EXPECT_EQ(a.total(t), 1);
    // scanning on, then the same channel again after 10 s: a new call
    poll(heard("SCANNING ", false), 10000);
    poll(heard("0154.4300"));
    // three calls on a talkgroup, one on another frequency
    for (const char* id : {"1234", "1234", "1234"}) {
        poll(talkgroup(id));
        poll(heard("", false), 5000);
    }
    poll(heard("0462.5625"));
    poll(talkgroup("5678"));
    EXPECT_EQ(a.counts(t), (std::vector<ActivityCount>{
                               {"TG 1234", 3}, {"154.4300", 2}, {"462.5625", 1}, {"TG 5678", 1}}));
    EXPECT_EQ(a.counts(t, 2).size(), 2u);

    // an hour after the first calls only the later ones remain
    const std::int64_t later = 10'000 + Activity::kHourMs;
    EXPECT_EQ(a.counts(later).front(), (ActivityCount{"TG 1234", 3}));
    EXPECT_EQ(a.total(later), 6); // the first call has gone
    a.observe(heard("", false), t + Activity::kHourMs + 1);
    EXPECT_EQ(a.total(t + Activity::kHourMs + 1), 0);
    a.clear();
    EXPECT_TRUE(a.counts(t).empty());
}
