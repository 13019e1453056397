/*
 * Checks what the sign-in form accepts, first through the functions that judge an email or a
 * display name, then through the dialog driven by typed text and keys. Those functions answer with
 * the refusal to show, or an empty string when the input is fine. The dialog passes accepted
 * entries to its onSend callback, which the tests point at a Sent record, so a refused attempt
 * shows as a count that did not rise. No engine or server is set up.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/DisplayName.h"
#include "online/EmailKey.h"
#include "online/SignInDialog.h"
#include "platform/ui/TextEntry.h"

namespace {

TEST(EmailKey, RefusesWhatAKeyCannotHold) {
  const std::string at = "@dust.example";
  struct Case {
    std::string email, refusal;
  };
  // The suffix has 13 characters, so 241 letters before it make exactly 254, the longest address
  // accepted, and one more is refused. The case with a zero byte gives its length, because a plain
  // literal would end at that byte.
  const Case cases[] = {
      {"pilot.one@dust.example", ""},
      {"pilot_one+tag@dust.example", ""},
      {std::string(254 - at.size(), 'a') + at, ""},
      {std::string(255 - at.size(), 'a') + at, "THIS EMAIL ADDRESS IS TOO LONG (AT MOST 254 CHARACTERS)"},
      {"", "EMPTY EMAIL ADDRESS"},
      {"a", "EMPTY EMAIL ADDRESS"},
      {"a/b" + at, "AN EMAIL ADDRESS CANNOT HOLD \"/\""},
      {"a#b" + at, "AN EMAIL ADDRESS CANNOT HOLD \"#\""},
      {"a$b" + at, "AN EMAIL ADDRESS CANNOT HOLD \"$\""},
      {"a[b" + at, "AN EMAIL ADDRESS CANNOT HOLD \"[\""},
      {"a]b" + at, "AN EMAIL ADDRESS CANNOT HOLD \"]\""},
      {"a\nb" + at, "AN EMAIL ADDRESS CANNOT HOLD A CONTROL CHARACTER"},
      {std::string("a\0b", 3) + at, "AN EMAIL ADDRESS CANNOT HOLD A CONTROL CHARACTER"},
      {"a\x7f" + at, "AN EMAIL ADDRESS CANNOT HOLD A CONTROL CHARACTER"},
  };
  for (const Case& c : cases) EXPECT_EQ(EmailKey::problem(c.email), c.refusal) << c.email;
}

struct Sent {
  int times = 0;
  std::string email, password;
  bool create = false;
  std::string name;
};

// The callback keeps a reference to the record, so the record must outlive the dialog.
SignInDialog dialogInto(Sent& sent) {
  SignInDialog d;
  d.onSend = [&sent](const std::string& e, const std::string& p, bool c, const std::string& n) {
    ++sent.times;
    // The braces replace the whole record, so the count just raised is passed back in to survive.
    sent = {sent.times, e, p, c, n};
  };
  return d;
}

TEST(SignInDialog, EditsByWholeCharactersAndSendsOnlyAKeyableEmail) {
  Sent sent;
  SignInDialog d = dialogInto(sent);
  d.typed("pilot\xC3\xA9");  // an e with an accent: two bytes, one character
  d.key("Backspace");
  EXPECT_EQ(d.email(), "pilot");
  d.typed("/x@dust.example");
  d.key("Tab");
  d.typed("pw");
  d.key("Return");
  // The password was filled in, so the slash in the address is all that held this back.
  EXPECT_EQ(sent.times, 0);
  EXPECT_EQ(d.refusal(), "AN EMAIL ADDRESS CANNOT HOLD \"/\"");

  d.key("Tab");
  // The address has 20 characters, so the last ten presses meet an empty field and must do
  // nothing.
  for (int i = 0; i < 30; ++i) d.key("Backspace");  // more than it holds
  dl::TextEntry::setClipboard("pilot@dust.example");
  d.key("Paste");
  d.toggleCreate();
  d.key("Return");
  ASSERT_EQ(sent.times, 1);
  EXPECT_EQ(sent.email, "pilot@dust.example");
  EXPECT_EQ(sent.password, "pw");
  EXPECT_TRUE(sent.create);
  d.focusPassword();
  d.key("Return");
  EXPECT_EQ(sent.times, 1) << "the password is forgotten once it was sent";
  EXPECT_EQ(d.refusal(), "PLEASE ENTER YOUR PASSWORD");
}

TEST(SignInDialog, ANewAccountSendsTheDisplayNameNeverTheEmail) {
  struct Case {
    std::string name, refusal;
  } cases[] = {
      {"Dune Rider 42", ""},
      {"", "PLEASE ENTER A DISPLAY NAME"},
      {"pilot@dust", "A DISPLAY NAME CANNOT HOLD \"@\""},
      {"tab\there", "A DISPLAY NAME CANNOT HOLD CONTROL CHARACTERS"},
      {std::string(24, 'x'), ""},
      {std::string(25, 'x'), "A DISPLAY NAME HAS AT MOST 24 CHARACTERS"},
      {"D\xC3\xBCne", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayName::problem(c.name), c.refusal) << c.name;
  // Generated names have to pass the same check as typed ones, seed 0 included.
  for (uint32_t seed : {0u, 1u, 77u}) EXPECT_EQ(DisplayName::problem(DisplayName::generated(seed)), "") << seed;

  Sent sent;
  SignInDialog d = dialogInto(sent);
  d.typed("pilot@dust.example");
  d.key("Tab");
  d.typed("pw");
  d.toggleCreate();
  d.key("Return");
  ASSERT_EQ(sent.times, 1);
  // No display name was typed, so the dialog supplies one itself, and it must not reveal the part
  // of the address before the at sign.
  EXPECT_FALSE(sent.name.empty());
  EXPECT_EQ(sent.name.find("pilot"), std::string::npos);
}

TEST(SignInDialog, AFieldTakesNoMoreThanItsLimit) {
  Sent sent;
  SignInDialog d = dialogInto(sent);
  // Text that is too long is cut to the limit, not dropped: the field ends up exactly full.
  d.typed(std::string(SignInDialog::kFieldLimit + 100, 'a'));
  EXPECT_EQ(d.email().size(), SignInDialog::kFieldLimit);
}

}  // namespace
