// A leaderboard never shows an e-mail: an account named after its e-mail (as older accounts
// were) or not named shows a name made from its uid, the same every time.
#include "server/PublicName.h"

#include <gtest/gtest.h>

namespace {

TEST(PublicNameTest, AnAccountNamedAfterItsEmailShowsAMadeName) {
  struct Case {
    const char* name;
    const char* email;
    bool kept;
  } cases[] = {
      {"Dune Rider 42", "pilot@dust.example", true},
      {"pilot", "pilot@dust.example", false},
      {"Pilot", "pilot@dust.example", false},
      {"", "pilot@dust.example", false},
      {"pilot@dust.example", "pilot@dust.example", false},
      {"a@b", "other@dust.example", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = PublicName::of(c.name, c.email, "uid-1");
    if (c.kept) EXPECT_EQ(shown, c.name);
    else {
      EXPECT_EQ(shown.find("pilot"), std::string::npos) << shown;
      EXPECT_EQ(shown.find('@'), std::string::npos) << shown;
      EXPECT_EQ(shown, PublicName::of("", "x@y", "uid-1")) << "made from the uid alone";
    }
  }
  EXPECT_NE(PublicName::of("", "", "uid-1"), PublicName::of("", "", "uid-2"));
}

}  // namespace
