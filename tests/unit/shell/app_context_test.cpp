/*
 * Checks the generated application context and the thread it is built on. The first tests compare
 * the configuration and icon with fixed expectations. The thread tests pass their own factories to
 * the builder instead: one records the stack size and name of the thread it runs on, the other
 * throws, to show that a failure during creation ends the process with a fixed status.
 */
#include "app_context.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <regex>
#include <stdexcept>
#include <string>

#include "run.h"

namespace vorlane {
namespace {

TEST(AppContext, HoldsOneMainWindowAsConfigured) {
  AppContext context = generate_context();
  EXPECT_EQ(context.identity.product_name, "vorlane");
  EXPECT_EQ(context.identity.version, "0.1.0");
  EXPECT_TRUE(std::regex_match(context.identity.identifier, std::regex("[a-z]+\\.[a-z]+\\.[a-z]+")))
      << context.identity.identifier;

  // The window is indexed next, so a wrong count must end the test first.
  ASSERT_EQ(context.windows.size(), 1u);
  const WindowConfig& w = context.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Kirrow2d(Vorlane2d)");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.inner_width, 1280);
  EXPECT_EQ(w.inner_height, 720);
  EXPECT_TRUE(w.create_at_startup && w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.visible && w.focus && w.decorations && w.shadow && w.file_drop_handled_by_shell);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.always_on_bottom ||
               w.transparent || w.zoom_hotkeys || w.centered || w.incognito ||
               w.use_https_scheme || w.browser_extensions || w.skip_taskbar);
  // These settings must all test as false, which leaves them without a configured value.
  EXPECT_FALSE(w.x || w.y || w.min_width || w.max_width || w.theme || w.devtools ||
               w.user_agent);

  EXPECT_EQ(context.security.content_security_policy, "");
  ASSERT_EQ(context.security.capabilities.size(), 1u);
  EXPECT_EQ(context.security.capabilities[0].windows, std::vector<std::string>{"main"});
  EXPECT_EQ(context.security.capabilities[0].permissions.size(), 9u);

  EXPECT_NE(context.assets.find("/index.html"), nullptr) << "the release folder has no page";
}

TEST(AppContext, IconIs32By32Rgba) {
  RgbaImage icon = generate_context().default_icon;
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  ASSERT_EQ(icon.pixels.size(), 4096u);
  // Pixels are rows of four bytes with alpha last: (16, 16) reads byte (16 * 32 + 16) * 4 + 3 =
  // 2115. The size assertions above keep these reads in range.
  auto alpha = [&](int x, int y) { return icon.pixels[(y * 32 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);  // rounded corners are transparent
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
  EXPECT_EQ(alpha(16, 0), 255);  // straight edges are opaque
  for (int size : {16, 24, 48, 64, 256}) {
    EXPECT_EQ(render_app_icon(size).pixels.size(), static_cast<std::size_t>(size * size * 4));
  }
}

// What the context thread saw of itself.
std::size_t g_stack_size = 0;
// Globals carry the findings out, because the factory takes no arguments and returns only a
// context.
std::string g_thread_name;

AppContext probe_thread() {
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &g_stack_size);
  pthread_attr_destroy(&attr);
  // Linux limits a thread name to 16 bytes including its terminator, so this buffer holds the
  // longest one.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  g_thread_name = name;
  AppContext context;
  context.identity.product_name = "probe";
  return context;
}

TEST(ContextThread, RunsOnANamedThreadWith8MiBStack) {
  AppContext context = build_context_on_thread(&probe_thread);
  // The marker name shows that the context made by the factory is the one handed back.
  EXPECT_EQ(context.identity.product_name, "probe");
  EXPECT_EQ(g_stack_size, 8u * 1024 * 1024);
  EXPECT_EQ(g_thread_name, kContextThreadName);
}

// The line break in the message is deliberate: the report must replace it with a space to stay on
// one line.
AppContext throwing_factory() { throw std::runtime_error("asset index\nbroken"); }

TEST(ContextThreadDeathTest, ThrowInCreationIsOneLineAndStatus101) {
  // The tested call starts a thread, so the child process re-executes the test binary instead of
  // continuing from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_context_on_thread(&throwing_factory), ::testing::ExitedWithCode(101),
              "^generated application context panicked during creation: asset index broken\n$");
}

}  // namespace
}  // namespace vorlane
