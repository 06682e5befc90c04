// webview_demo_test.cpp: the panel drawn headless over a scene, in portrait and landscape, from
// the development server's list until it closes itself; writes the two screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/backends/headless/headless_backend.h"
#include "engine/image.h"
#include "engine/log.h"
#include "tests/promo/promo_fixture.h"

namespace {

using corvane::SimpleWebview;
using promotest::PanelTest;

// Plain ints, with the alpha byte left out, so checks can compare channels as 0 to 255.
struct Px {
  int r, g, b;
};
// Rows follow each other with four bytes per pixel, and fractions are cut off: in an image 640
// wide, (2, 2) starts at byte (2 * 640 + 2) * 4 = 5128. Nothing checks the range, so the point
// must lie inside the image.
Px At(const engine::ImageData& img, float x, float y) {
  const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

class PanelDemo : public PanelTest {
 protected:
  // Leaves the panel open with list and pictures loaded but no frame run since, so the times in
  // ShowsUntilTheCountdownEnds count from zero. Language, backend and screen are set before the
  // panel is created.
  void Show(int w, int h, const char* language) {
    engine::Application::Config cfg = engine::Application::config();
    cfg.language = language;
    engine::Application::Configure(cfg);
    engine::BackendOptions opt;
    opt.width = w;
    opt.height = h;
    // Every language but "ja" gets the Simplified Chinese face, English included.
    opt.face = std::string(language) == "ja" ? engine::FontFace::Japanese
                                             : engine::FontFace::SimplifiedChinese;
    backend_ = engine::CreateHeadlessBackend(opt, world().mixer());
    ASSERT_TRUE(backend_);
    // The world gets a bare pointer, while backend_ keeps the ownership and is also what the
    // captures are read from.
    world().SetBackend(backend_.get());
    world().SetScreen(w, h, {0, 0, float(w), float(h)});
    Backdrop();
    Step();
    SimpleWebview::ShowWebviewInformation("com.veltodev.deskpick", "velto8",
                                          engine::RuntimePlatform::Android, [this] { ++closes_; });
    Drain();
  }
  // Something for the panel to dim: a plain screen with a title and a few cards.
  void Backdrop() {
    // A red of 0.98 is about 250 of 255, well clear of both limits checked later: below 120 when
    // dimmed, above 200 once the panel is gone.
    engine::CreateObject("Main Camera")->AddComponent<engine::Camera>()->backgroundColor = {
        0.98f, 0.93f, 0.83f, 1};
    engine::GameObject* title = engine::CreateObject("Title");
    title->rect.Place({0.5f, 1}, {0, -160}, {600, 140});
    auto* t = title->AddComponent<engine::Text>();
    t->text = "deskpick";
    t->fontSize = 84;
    t->bold = true;
    t->color = {0.85f, 0.35f, 0.25f, 1};
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* card = engine::CreateObject("Card");
      // Centres at -190, 0 and 190 with a width of 170 leave gaps of 20 between the cards.
      card->rect.Place({0.5f, 0.5f}, {float(i - 1) * 190, -60}, {170, 240});
      card->AddComponent<engine::Image>()->color = {0.36f + 0.2f * i, 0.62f, 0.86f - 0.2f * i, 1};
    }
  }
  void Save(const std::string& file) {
    const engine::ImageData img = backend_->Capture();
    // This leaves only Save(); the calling test goes on with its other checks.
    ASSERT_GT(img.width, 0);
    const auto png = engine::EncodePng(img);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::cout << "[ screenshot ] " << std::filesystem::absolute(file).string() << "\n";
  }
  // Screen pixel at a point given in fractions of the card (0,0 bottom-left).
  Px CardAt(float fx, float fy) {
    // Needs an open panel, and takes a new capture on each call, so the pixel shows the card as it
    // is at that moment.
    const engine::Rect r = Panel()->WebViewPanel->rect.world;
    const engine::Vector2 p = world().CanvasToScreen({r.x + r.width * fx, r.y + r.height * fy});
    return At(backend_->Capture(), p.x, p.y);
  }
  // The clock goes to 0.05 s, 1.25 s, 6.15 s and 6.25 s, the last two on either side of the close
  // at 6.2 s.
  void ShowsUntilTheCountdownEnds(const std::string& shot) {
    ASSERT_TRUE(Panel());
    ASSERT_EQ(Panel()->viewButtons.size(), 3u);
    Advance(0.05);
    // 0.99 of the height is just under the card's top edge, inside the header.
    const Px early = CardAt(0.5f, 0.99f);
    EXPECT_GT(early.b, 150) << "the header is only starting to fade in";
    Advance(1.2);
    Save(shot);
    const Px header = CardAt(0.5f, 0.99f);
    EXPECT_GT(header.r, 230);
    EXPECT_LT(header.b, 100) << "the accent colour";
    // So close to the corner there is no card, only the shaded backdrop.
    const Px shade = At(backend_->Capture(), 2, 2);
    EXPECT_LT(shade.r, 120) << "the scene behind is dimmed";
    EXPECT_EQ(Panel()->CountDownText->text, "4");
    // 6.2 - 1.25 - 0.05 is 4.9 s, which brings the clock to 6.15 s.
    Advance(6.2 - 1.25 - 0.05);
    EXPECT_TRUE(Panel());
    Advance(0.1);
    EXPECT_FALSE(Panel());
    EXPECT_EQ(closes_, 1);
    const Px after = At(backend_->Capture(), 2, 2);
    EXPECT_GT(after.r, 200) << "nothing left over the scene";
  }
  std::unique_ptr<engine::Backend> backend_;
};

TEST_F(PanelDemo, PortraitPanelFromTheDevServer) {
  Show(640, 1136, "zh-Hans");
  ShowsUntilTheCountdownEnds("promo_panel_portrait.png");
}

TEST_F(PanelDemo, LandscapePanelFromTheDevServer) {
  Show(1136, 640, "en");
  EXPECT_EQ(Panel()->gameObject()->name, "WebviewPanel_landscape");
  ShowsUntilTheCountdownEnds("promo_panel_landscape.png");
}

}  // namespace
