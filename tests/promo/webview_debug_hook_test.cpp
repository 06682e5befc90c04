// webview_debug_hook_test.cpp: the message route that opens panels for scripts and Java.
#include "framework/promo/webview_debug_hook.h"

#include <gtest/gtest.h>

#include "tests/promo/promo_fixture.h"

namespace {

using corvane::WebviewDebugHook;
using promotest::PanelTest;

// The hook lives among the survivors, and a second install returns the same object, so its
// counters cover all panels opened by message.
TEST_F(PanelTest, DebugHookOpensPanelsByMessageAndCountsTheirCloses) {
  engine::GameObject* hook = corvane::InstallWebviewDebugHook();
  EXPECT_EQ(corvane::InstallWebviewDebugHook(), hook) << "one per world";
  EXPECT_EQ(hook->scene(), &world().survivors());
  auto* counts = hook->GetComponent<WebviewDebugHook>();

  EXPECT_FALSE(hook->SendMessage("Missing"));
  // True says only that the method exists, not that a panel was opened.
  ASSERT_TRUE(hook->SendMessage("ShowWebviewInformation", ""));
  EXPECT_FALSE(Panel()) << "an incomplete argument opens nothing";

  ASSERT_TRUE(hook->SendMessage("ShowWebviewInformation", "com.veltodev.deskpick velto8"));
  Drain();
  ASSERT_TRUE(Panel());
  EXPECT_EQ(Panel()->viewButtons.size(), 3u);
  // Past the 6.2 s at which the panel closes itself, which the hook counts as a close.
  Advance(6.3);
  EXPECT_FALSE(Panel());

  ASSERT_TRUE(hook->SendMessage("TestWebviewInformation"));
  Drain();
  ASSERT_TRUE(Panel());
  EXPECT_EQ(Panel()->Url, server_.base() + "/ads/?p=ios&b=com.android.test&f=json&v=2&c=velto8");
  Advance(6.3);
  // Three messages reached a handler, but the one with the empty argument opened nothing and is
  // not counted.
  EXPECT_EQ(counts->opened, 2);
  EXPECT_EQ(counts->closed, 2);
}

}  // namespace
