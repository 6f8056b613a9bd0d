/*
 * Checks which addresses is_app_uri accepts for a given origin, with accepted and refused forms
 * side by side.
 */
#include "navigation_policy.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(NavigationPolicy, OnlyTheAppOriginIsFollowed) {
  const char* origin = "vorlane://localhost";
  for (const char* uri : {"vorlane://localhost", "vorlane://localhost/", "vorlane://localhost/index.html",
                          "vorlane://localhost?x", "vorlane://localhost#top"}) {
    EXPECT_TRUE(is_app_uri(uri, origin)) << uri;
  }
  // Sharing the prefix is not enough: localhost.example.com and localhost:80 both begin with the
  // whole origin string and are still refused.
  for (const char* uri : {"file:///home/user/picture.png", "https://example.com/",
                          "vorlane://localhost.example.com/", "vorlane://localhost:80/",
                          "vorlane://other/", "about:blank", "", "VORLANE://LOCALHOST/"}) {
    EXPECT_FALSE(is_app_uri(uri, origin)) << uri;
  }
  EXPECT_FALSE(is_app_uri("vorlane://localhost/", ""));
}

}  // namespace
}  // namespace vorlane
